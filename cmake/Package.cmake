# The installable library: libtessela.so with the public headers, a CMake package
# (find_package(tessela) gives tessela::tessela) and a pkg-config file.
#   cmake --install build --prefix P
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# One shared library holding the whole core; the layers' archives go in whole where the public
# functions live, the rest as far as those need them.
add_library(tessela SHARED ${PROJECT_SOURCE_DIR}/cmake/library.cpp)
add_library(tessela::tessela ALIAS tessela)
target_link_libraries(tessela
  PUBLIC Eigen3::Eigen
  PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tessela_gateway,tessela_io>")
target_include_directories(tessela PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(tessela PUBLIC cxx_std_20)
set_target_properties(tessela PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                                         LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

install(TARGETS tessela EXPORT tesselaTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/tessela ${PROJECT_BINARY_DIR}/include/tessela
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tessela)
install(EXPORT tesselaTargets NAMESPACE tessela:: DESTINATION ${config_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tesselaConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/tesselaConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tesselaConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tesselaConfig.cmake ${PROJECT_BINARY_DIR}/tesselaConfigVersion.cmake
        DESTINATION ${config_dir})

# The pkg-config file finds the prefix from its own place, wherever --prefix put it.
file(RELATIVE_PATH pc_prefix /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(${PROJECT_SOURCE_DIR}/cmake/tessela.pc.in ${PROJECT_BINARY_DIR}/tessela.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tessela.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
