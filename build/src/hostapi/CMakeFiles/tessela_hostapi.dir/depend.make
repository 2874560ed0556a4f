# Empty dependencies file for tessela_hostapi.
# This may be replaced when dependencies are built.
