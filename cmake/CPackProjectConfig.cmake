# SPDX-License-Identifier: MIT
# Read by cpack once per generator. The Debian packages install under /usr
# (CPack's default for them); a build configured for another prefix would put
# the library, the CMake package and the pkg-config file outside the multiarch
# folder.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(tfo_deb_prefix /usr)
  if(CPACK_PACKAGING_INSTALL_PREFIX)
    set(tfo_deb_prefix "${CPACK_PACKAGING_INSTALL_PREFIX}")
  endif()
  if(NOT CPACK_TFO_INSTALL_PREFIX STREQUAL tfo_deb_prefix)
    message(FATAL_ERROR
      "The Debian packages install under ${tfo_deb_prefix}, but this build was configured for "
      "${CPACK_TFO_INSTALL_PREFIX}: make them with `cmake --workflow --preset package`, "
      "or configure with -DCMAKE_INSTALL_PREFIX=${tfo_deb_prefix}.")
  endif()
endif()
