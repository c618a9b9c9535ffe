# Installing kel under a prefix (cmake --install): both programs, their
# manual pages, the language reference and the example programs; and a
# Debian package of the same through CPack (cpack -G DEB).
include(GNUInstallDirs)

install(TARGETS kel kel-halt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The manual pages and the changelog are installed compressed, as Debian
# keeps them (gzip -n: no name or time stamp in the file).
find_program(KEL_GZIP gzip REQUIRED)
set(KEL_COMPRESSED_DIR ${PROJECT_BINARY_DIR}/compressed)
foreach(file man/kel.1 man/kel-halt.1 man/kel-check.1 packaging/changelog)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${KEL_COMPRESSED_DIR}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KEL_COMPRESSED_DIR}
    COMMAND sh -c "${KEL_GZIP} -9nc \"$0\" >\"$1\"" ${PROJECT_SOURCE_DIR}/${file} ${KEL_COMPRESSED_DIR}/${name}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/${file} VERBATIM)
  list(APPEND KEL_COMPRESSED_FILES ${KEL_COMPRESSED_DIR}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${KEL_COMPRESSED_FILES})
install(FILES ${KEL_COMPRESSED_DIR}/kel.1.gz ${KEL_COMPRESSED_DIR}/kel-halt.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# kel-check, the checking program, where it is built (the POSIX layer).
if(TARGET kel-check)
  install(TARGETS kel-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${KEL_COMPRESSED_DIR}/kel-check.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${KEL_COMPRESSED_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README of an installed system (what is where, how to run it; the
# repository's README is about building), the reference and the licence in
# the form Debian reads.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/README.md ${PROJECT_SOURCE_DIR}/docs/language.md
              ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The example programs with their answers (.in) and outputs (.out).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# Highlighting: Vim finds its files under share/vim/vimfiles (on Debian's
# runtime path for the prefix /usr); the TextMate grammar and its VS Code
# package are for copying into an editor.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/editors/vim/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/editors/textmate DESTINATION ${CMAKE_INSTALL_DOCDIR}/editors)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interpreter of a school algorithmic language with Russian keywords")
set(CPACK_PACKAGE_CONTACT "kel developers <kel@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION interpreters)
set(CPACK_STRIP_FILES ON)
# The optimised programs are linked statically (programs/CMakeLists.txt), so
# dpkg-shlibdeps finds no shared library to depend on. They still read the
# locale's character set through the C library linked into them, which loads
# the locale data that libc-bin installs, in the format of the C library they
# were built with.
if(KEL_STATIC_LINK_WORKS AND NOT KEL_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  find_program(KEL_DPKG_QUERY dpkg-query)
  if(KEL_DPKG_QUERY)
    execute_process(COMMAND ${KEL_DPKG_QUERY} -W -f=\${source:Upstream-Version} libc-bin
                    OUTPUT_VARIABLE KEL_LIBC_VERSION OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kel)
  if(KEL_LIBC_VERSION)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc-bin (>= ${KEL_LIBC_VERSION})")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc-bin")
  endif()
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "vim")
set(CPACK_PACKAGE_DESCRIPTION
    "kel runs programs written in a small school algorithmic language whose
keywords, string functions and messages are Russian: numeric and string
variables and arrays, branches and loops, console output and input.
kel-halt runs the same language but ends at the first error with exit
status 1, for scripts and automatic checking; kel-check runs programs on
folders of tests with limits and prints a table of verdicts. Manual pages,
a language reference in Russian, example programs and Vim highlighting are
included.")
include(CPack)
