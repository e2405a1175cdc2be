# The version and its release day have one home, debian/changelog's latest
# entry: its first line "zorvanta (1.2.3) unstable; urgency=medium" and its
# trailer " -- Name <mail>  Tue, 22 Dec 2026 12:00:00 +0000". Read before
# project(), so that the package, the metainfo, the manual page and the
# Windows program's version resource all carry the one version.
set(_changelog ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_changelog})

file(STRINGS ${_changelog} _first_line LIMIT_COUNT 1)
if(NOT _first_line MATCHES "^[a-z0-9.+-]+ \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\)")
  message(FATAL_ERROR "debian/changelog's first line names no version MAJOR.MINOR.PATCH: ${_first_line}")
endif()
set(ZORVANTA_VERSION ${CMAKE_MATCH_1})

file(STRINGS ${_changelog} _trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT _trailer MATCHES ", ([0-9]+) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "debian/changelog's latest entry has no date: ${_trailer}")
endif()
set(_day ${CMAKE_MATCH_1})
set(_month_name ${CMAKE_MATCH_2})
set(_year ${CMAKE_MATCH_3})
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _months ${_month_name} _month)
math(EXPR _month "${_month} + 1")
foreach(_part _month _day)
  if(${_part} LESS 10)
    string(REGEX REPLACE "^0?" "0" ${_part} "${${_part}}")
  endif()
endforeach()
# The day this version was released (the metainfo's release, the manual page's date).
set(ZORVANTA_RELEASE_DATE ${_year}-${_month}-${_day})
