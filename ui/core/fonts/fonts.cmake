# The faces compiled into the program (ui/core/program_fonts.cpp registers them): Liberation Sans, with
# the metrics of the dialogs' small sans-serif font, and Liberation Serif for the formulas and their
# Greek letters. They are copied from the installed Debian package fonts-liberation2 (scripts/setup.sh
# installs it) into the build tree and built into the executable as Qt resources, so that an installed
# program depends on no font package. Their licence: LICENSE beside this file, also built in.
set(STOKESVIEW_FONT_FILES
    LiberationSans-Regular.ttf LiberationSans-Bold.ttf LiberationSerif-Regular.ttf LiberationSerif-Bold.ttf)
find_path(STOKESVIEW_FONT_DIR LiberationSans-Regular.ttf
          PATHS /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation
                /usr/share/fonts/liberation-sans /usr/share/fonts/liberation
          DOC "The folder of the Liberation 2 font files the program ships"
          NO_DEFAULT_PATH)
if(NOT STOKESVIEW_FONT_DIR)
  message(FATAL_ERROR "The Liberation fonts are missing: install the package fonts-liberation2 "
                      "(scripts/setup.sh does) or set STOKESVIEW_FONT_DIR to a folder holding ${STOKESVIEW_FONT_FILES}.")
endif()
set(_stokesview_font_copy ${CMAKE_BINARY_DIR}/program_fonts)
set(_stokesview_font_resources)
foreach(_file ${STOKESVIEW_FONT_FILES})
  if(NOT EXISTS ${STOKESVIEW_FONT_DIR}/${_file})
    message(FATAL_ERROR "${STOKESVIEW_FONT_DIR}/${_file} is missing (package fonts-liberation2).")
  endif()
  configure_file(${STOKESVIEW_FONT_DIR}/${_file} ${_stokesview_font_copy}/${_file} COPYONLY)
  list(APPEND _stokesview_font_resources ${_stokesview_font_copy}/${_file})
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/LICENSE ${_stokesview_font_copy}/LICENSE COPYONLY)
list(APPEND _stokesview_font_resources ${_stokesview_font_copy}/LICENSE)
qt_add_resources(stokesview_ui program_fonts PREFIX /fonts BASE ${_stokesview_font_copy}
                 FILES ${_stokesview_font_resources})
