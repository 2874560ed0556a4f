file(REMOVE_RECURSE
  "libtessela_hostapi.a"
)
