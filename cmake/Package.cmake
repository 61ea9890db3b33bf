# The desktop package: `cmake --install` puts the game where a desktop finds
# it (the executable, its data, a menu entry, icons, AppStream metadata) and
# CPack makes a .deb of the same. The game looks for its data beside the
# executable first, then in ../share/tintwar/data from it.

include(GNUInstallDirs)
set(TINTWAR_APP_ID org.tintwar.Tintwar)

# The icons, drawn by the game's own icon code at build time.
find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
add_executable(tintwar_icons src/tools/MakeIcons.cpp)
target_include_directories(tintwar_icons PRIVATE ${STB_INCLUDE_DIR})
target_compile_options(tintwar_icons PRIVATE ${TINTWAR_WARNINGS})
target_link_libraries(tintwar_icons PRIVATE tintwar_core)
set(TINTWAR_ICON_SIZES 48 128 256)
set(TINTWAR_ICON_FILES)
foreach(size ${TINTWAR_ICON_SIZES})
  list(APPEND TINTWAR_ICON_FILES "${CMAKE_BINARY_DIR}/icons/icon-${size}.png")
endforeach()
add_custom_command(OUTPUT ${TINTWAR_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/icons"
  COMMAND tintwar_icons "${CMAKE_BINARY_DIR}/icons" ${TINTWAR_ICON_SIZES}
  DEPENDS tintwar_icons
  COMMENT "Drawing the desktop icons")
add_custom_target(tintwar_desktop_icons ALL DEPENDS ${TINTWAR_ICON_FILES})

install(TARGETS tintwar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tintwar/data)
# What the build baked into its data folder (the font, pictures and sounds),
# so the installed game does not make them at every start.
install(FILES "${CMAKE_BINARY_DIR}/data/font.sdf" "${CMAKE_BINARY_DIR}/data/content.bin"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tintwar/data OPTIONAL)
install(FILES packaging/${TINTWAR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${TINTWAR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${TINTWAR_ICON_SIZES})
  install(FILES "${CMAKE_BINARY_DIR}/icons/icon-${size}.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TINTWAR_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tintwar)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "tintwar developers <tintwar@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time strategy game: dye the ground and capture every building")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL_mixer is loaded at run time, so the shared-library scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-mixer-2.0-0")
include(CPack)
