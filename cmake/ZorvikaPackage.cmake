# The Debian packages of the tool (scripts/package-linux), two from one CPack
# run: what each installs and CPack's settings. Included by the top-level
# CMakeLists.txt when ZORVIKA_PACKAGE is on (preset linux-release); needs
# help2man and gzip.
#
# zorvika-cli (component cli): the command line alone, no toolkit; for servers
#   /usr/bin/zorvika-cli                                    the program, stripped
#   /usr/share/man/man1/zorvika-cli.1.gz                    made from `zorvika-cli --help`
#   /usr/share/doc/zorvika-cli/{copyright,changelog.gz}     as Debian asks of every package
# zorvika (component window): the window; depends on zorvika-cli of the same
# version, so that a desktop has both programs and no file is in two packages
#   /usr/bin/zorvika                                        the program, stripped
#   /usr/share/applications/example.zorvika.Zorvika.desktop  the menu entry
#   /usr/share/icons/hicolor/<N>x<N>/apps/zorvika.png       the icon, drawn at each size
#   /usr/share/metainfo/example.zorvika.Zorvika.metainfo.xml for software centres
#   /usr/share/man/man1/zorvika.1.gz                        made from `zorvika --help`
#   /usr/share/doc/zorvika/{copyright,changelog.gz}
#
# The packaging sources sit in packaging/linux/. Dependencies are what
# dpkg-shlibdeps finds each program linked against, libcurl (which the programs
# open on their first request instead of linking it, so dpkg-shlibdeps cannot
# see it), and the font the window recommends.

if(WIN32 OR NOT TARGET zorvika OR NOT TARGET zorvika-cli OR NOT TARGET zorvika_make_icon)
  message(FATAL_ERROR "ZORVIKA_PACKAGE builds the Linux package: it needs the Linux application (ZORVIKA_BUILD_APP)")
endif()

set(ZORVIKA_WEB_HOME "https://zorvika.example" CACHE STRING
    "Web home of the project: the package's homepage; AppStream shows <home>/screenshot.png (docs/screenshot.png)")
# The maintainers are the project's developers, at the web home's host. A
# build folder configured before keeps its setting unless it is the old
# placeholder, which goes.
if(ZORVIKA_PACKAGE_MAINTAINER STREQUAL "Zorvika <support@zorvika.example>")
  unset(ZORVIKA_PACKAGE_MAINTAINER CACHE)
endif()
string(REGEX REPLACE "^[a-z]+://([^/:]+).*$" "\\1" ZORVIKA_WEB_HOST "${ZORVIKA_WEB_HOME}")
set(ZORVIKA_PACKAGE_MAINTAINER "The Zorvika developers <developers@${ZORVIKA_WEB_HOST}>" CACHE STRING
    "Maintainer of the Debian packages: a name and an address in angle brackets")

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
# stamp, so the same input gives the same bytes). One manual page a program,
# each made from its --help.
function(zorvika_manual_page program summary)
  add_custom_command(OUTPUT ${made}/${program}.1.gz
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
            ${ZORVIKA_HELP2MAN} --no-info --no-discard-stderr --section=1 --locale=C.UTF-8
            "--name=${summary}" --output=${made}/${program}.1 $<TARGET_FILE:${program}>
    COMMAND ${ZORVIKA_GZIP} -9nf ${made}/${program}.1
    DEPENDS ${program}
    COMMENT "Writing the manual page from ${program} --help"
    VERBATIM)
endfunction()
zorvika_manual_page(zorvika "download the videos of a short-video site's listing pages in bulk")
zorvika_manual_page(zorvika-cli "download the videos of a short-video site's listing pages, without a window")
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
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT window)
endforeach()

add_custom_target(zorvika_package_files ALL
  DEPENDS ${made}/zorvika.1.gz ${made}/zorvika-cli.1.gz ${made}/changelog.gz ${icon_files})

# Each program stripped as Debian's dh_strip does it: symbols and the
# compiler's notes go.
set(programs zorvika-cli zorvika)
set(components cli window)
foreach(program component IN ZIP_LISTS programs components)
  install(TARGETS ${program} RUNTIME DESTINATION bin COMPONENT ${component})
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\" COMMAND_ERROR_IS_FATAL ANY)"
          COMPONENT ${component})
  install(FILES ${made}/${program}.1.gz DESTINATION share/man/man1 COMPONENT ${component})
  install(FILES ${packaging}/copyright ${made}/changelog.gz DESTINATION share/doc/${program} COMPONENT ${component})
endforeach()
# The daily run as systemd user units, off until the user enables the timer.
install(FILES ${packaging}/zorvika-daily.service ${packaging}/zorvika-daily.timer
        DESTINATION lib/systemd/user COMPONENT cli)
install(FILES ${packaging}/${ZORVIKA_APP_ID}.desktop DESTINATION share/applications COMPONENT window)
install(FILES ${made}/${ZORVIKA_APP_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT window)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli window)
set(CPACK_PACKAGE_NAME zorvika)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zorvika developers")
# Each package's description below starts with its summary line.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZORVIKA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZORVIKA_WEB_HOME})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# zorvika-cli: libc and the C++ runtime, as dpkg-shlibdeps finds them, and
# libcurl.so.4, opened with dlopen: the OpenSSL flavour's package, from the
# version whose options the transport sets (CURLOPT_PROTOCOLS_STR came with
# 7.85.0). The window's package gets it through zorvika-cli.
set(CPACK_DEBIAN_CLI_PACKAGE_NAME zorvika-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_CLI_DESCRIPTION [=[download the videos of a short-video site's listing pages, without a window
Zorvika fetches the numbered listing pages of one short-video site, lists
the videos each page links to and saves every one as a file named after its
title, one folder per page. This package holds the command line alone
(zorvika-cli --pages 1-3), which needs no display and no window toolkit:
for servers, scripts and scheduled tasks.
.
The videos go into the folder given with --output, otherwise into
Zorvika/下载视频 below the user's videos folder.]=])

# zorvika: the window (Qt 6), and the command line through zorvika-cli.
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME zorvika)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION [=[download the videos of a short-video site's listing pages in bulk
Zorvika fetches the numbered listing pages of one short-video site, lists
the videos each page links to and saves every one as a file named after its
title, one folder per page. Its window takes a first and a last page number;
the same job runs from the command line (zorvika --pages 1-3, or zorvika-cli,
which this package depends on).
.
The videos go beside the program when it may write there, otherwise into
Zorvika/下载视频 below the user's videos folder.]=])
# The windows draw their text in this CJK font; without it Chinese shows as boxes.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS fonts-wqy-microhei)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
include(CPack)
cpack_add_component(cli DISPLAY_NAME "zorvika-cli")
cpack_add_component(window DISPLAY_NAME "zorvika" DEPENDS cli)
