# The Debian package of the tool (scripts/package-linux): what it installs and
# CPack's settings. Included by the top-level CMakeLists.txt when
# ZORVIKA_PACKAGE is on (preset linux-release); needs help2man and gzip.
#
# /usr/bin/zorvika                                        the program, stripped
# /usr/share/applications/example.zorvika.Zorvika.desktop  the menu entry
# /usr/share/icons/hicolor/<N>x<N>/apps/zorvika.png       the icon, drawn at each size
# /usr/share/metainfo/example.zorvika.Zorvika.metainfo.xml for software centres
# /usr/share/man/man1/zorvika.1.gz                        made from `zorvika --help`
# /usr/share/doc/zorvika/{copyright,changelog.gz}         as Debian asks of every package
#
# The packaging sources sit in packaging/linux/. Dependencies are what
# dpkg-shlibdeps finds the program linked against, and the font it recommends.

if(WIN32 OR NOT TARGET zorvika OR NOT TARGET zorvika_make_icon)
  message(FATAL_ERROR "ZORVIKA_PACKAGE builds the Linux package: it needs the Linux application (ZORVIKA_BUILD_APP)")
endif()

set(ZORVIKA_WEB_HOME "https://zorvika.example" CACHE STRING
    "Web home of the project: the package's homepage; AppStream shows <home>/screenshot.png (docs/screenshot.png)")
set(ZORVIKA_PACKAGE_MAINTAINER "Zorvika <support@zorvika.example>" CACHE STRING
    "Maintainer of the Debian package: a name and an address in angle brackets")

# The desktop names the menu entry and the AppStream component by this
# reverse-domain name (of zorvika.example); the icon is named after the program.
set(ZORVIKA_APP_ID example.zorvika.Zorvika)
set(packaging ${PROJECT_SOURCE_DIR}/packaging/linux)
set(made ${CMAKE_CURRENT_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${made})

find_program(ZORVIKA_HELP2MAN help2man REQUIRED)
find_program(ZORVIKA_GZIP gzip REQUIRED)

# The changelog's date: when the package is built (or $SOURCE_DATE_EPOCH).
string(TIMESTAMP ZORVIKA_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${packaging}/changelog.in ${made}/changelog @ONLY)
configure_file(${packaging}/${ZORVIKA_APP_ID}.metainfo.xml.in ${made}/${ZORVIKA_APP_ID}.metainfo.xml @ONLY)

# Debian compresses manual pages and changelogs with gzip -9n (no name, no time
# stamp, so the same input gives the same bytes).
add_custom_command(OUTPUT ${made}/zorvika.1.gz
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
          ${ZORVIKA_HELP2MAN} --no-info --no-discard-stderr --section=1 --locale=C.UTF-8
          "--name=download the videos of a short-video site's listing pages in bulk"
          --output=${made}/zorvika.1 $<TARGET_FILE:zorvika>
  COMMAND ${ZORVIKA_GZIP} -9nf ${made}/zorvika.1
  DEPENDS zorvika
  COMMENT "Writing the manual page from zorvika --help"
  VERBATIM)
add_custom_command(OUTPUT ${made}/changelog.gz
  COMMAND ${ZORVIKA_GZIP} -9nc ${made}/changelog > ${made}/changelog.gz
  DEPENDS ${made}/changelog
  VERBATIM)

# The icon theme's sizes that desktops ask for, each drawn by the program that
# drew resources/icon.png.
set(icon_sizes 16 22 24 32 48 64 128 256)
set(icon_files)
foreach(size IN LISTS icon_sizes)
  set(icon ${made}/icons/${size}/zorvika.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${made}/icons/${size}
    COMMAND zorvika_make_icon --size ${size} ${icon}
    DEPENDS zorvika_make_icon
    VERBATIM)
  list(APPEND icon_files ${icon})
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

add_custom_target(zorvika_package_files ALL
  DEPENDS ${made}/zorvika.1.gz ${made}/changelog.gz ${icon_files})

install(TARGETS zorvika RUNTIME DESTINATION bin)
# Stripped as Debian's dh_strip does it: symbols and the compiler's notes go.
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/zorvika\" COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${packaging}/${ZORVIKA_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${made}/${ZORVIKA_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${made}/zorvika.1.gz DESTINATION share/man/man1)
install(FILES ${packaging}/copyright ${made}/changelog.gz DESTINATION share/doc/zorvika)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvika)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zorvika developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "download the videos of a short-video site's listing pages in bulk")
set(CPACK_PACKAGE_DESCRIPTION [=[Zorvika fetches the numbered listing pages of one short-video site, lists
the videos each page links to and saves every one as a file named after its
title, one folder per page. Its window takes a first and a last page number;
the same job runs from the command line (zorvika --pages 1-3).
.
The videos go beside the program when it may write there, otherwise into
Zorvika/下载视频 below the user's videos folder.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZORVIKA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZORVIKA_WEB_HOME})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows draw their text in this CJK font; without it Chinese shows as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wqy-microhei)
include(CPack)
