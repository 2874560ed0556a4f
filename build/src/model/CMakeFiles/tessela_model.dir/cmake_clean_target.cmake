file(REMOVE_RECURSE
  "libtessela_model.a"
)
