# The zip for Windows users (cpack in build/windows, or scripts/windows zip):
# kel.exe, kel-halt.exe and kel-check.exe, the language reference, the example programs, a
# read-me in Russian and the licence. The texts get CR LF line ends and a byte order mark,
# so that Notepad of any Windows shows them right; the example programs stay
# UTF-8, which kel reads (the mark is dropped), and their answer files get
# CR LF only, since a mark would be part of the first answer.
install(TARGETS kel kel-halt kel-check RUNTIME DESTINATION .)

set(KEL_ZIP_TEXTS ${CMAKE_CURRENT_BINARY_DIR}/zip-texts)
string(ASCII 239 187 191 KEL_BYTE_ORDER_MARK)

function(kel_windows_text source target mark)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  set(prefix "")
  if(mark)
    set(prefix "${KEL_BYTE_ORDER_MARK}")
  endif()
  file(WRITE ${KEL_ZIP_TEXTS}/${target} "${prefix}${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  get_filename_component(folder ${target} DIRECTORY)
  install(FILES ${KEL_ZIP_TEXTS}/${target} DESTINATION ./${folder})
endfunction()

kel_windows_text(${PROJECT_SOURCE_DIR}/packaging/windows/ЧИТАЙМЕНЯ.txt ЧИТАЙМЕНЯ.txt ON)
kel_windows_text(${PROJECT_SOURCE_DIR}/docs/language.md справочник.txt ON)
kel_windows_text(${PROJECT_SOURCE_DIR}/examples/README.md examples/README.txt ON)
kel_windows_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt OFF)
file(GLOB KEL_ZIP_EXAMPLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.kel ${PROJECT_SOURCE_DIR}/examples/*.in)
foreach(example ${KEL_ZIP_EXAMPLES})
  get_filename_component(name ${example} NAME)
  get_filename_component(extension ${example} LAST_EXT)
  if(extension STREQUAL ".kel")
    kel_windows_text(${example} examples/${name} ON)
  else()
    kel_windows_text(${example} examples/${name} OFF)
  endif()
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kel-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
