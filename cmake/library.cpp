// libtessela.so is made of the layers' archives (cmake/Package.cmake); this file only gives
// the target a source of its own.
