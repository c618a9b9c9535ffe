# Installing kel under a prefix (cmake --install): both programs, their
# manual pages, the language reference and the example programs; and a
# Debian package of the same through CPack (cpack -G DEB).
include(GNUInstallDirs)

install(TARGETS kel kel-halt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/kel.1 ${PROJECT_SOURCE_DIR}/man/kel-halt.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# kel-check, the checking program, where it is built (the POSIX layer).
if(TARGET kel-check)
  install(TARGETS kel-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/kel-check.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/language.md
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
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION
    "kel runs programs written in a small school algorithmic language whose
keywords, string functions and messages are Russian: numeric and string
variables and arrays, branches and loops, console output and input.
kel-halt runs the same language but ends at the first error with exit
status 1, for scripts and automatic checking; kel-check runs programs on
folders of tests with limits and prints a table of verdicts. Manual pages, a language
reference in Russian, example programs and Vim highlighting are included.")
include(CPack)
