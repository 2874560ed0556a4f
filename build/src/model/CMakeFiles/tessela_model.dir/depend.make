# Empty dependencies file for tessela_model.
# This may be replaced when dependencies are built.
