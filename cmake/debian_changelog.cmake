# The Debian changelog of the package, made from CHANGELOG.md:
#
#   ## [Unreleased]          ketlap (PROJECT_VERSION) UNRELEASED; urgency=medium
#   ## [1.0.0] - 2026-12-13  ketlap (1.0.0) unstable; urgency=medium
#   ### Added                  Added:
#   - an item                  * an item
#     its next line              its next line
#
# Each entry ends with the maintainer and the release date (an unreleased
# entry: the build's date, or SOURCE_DATE_EPOCH). The newest version must be
# the project's version.

# "Sun, 13 Dec 2026 00:00:00 +0000" for an ISO date "2026-12-13".
function(ketlap_debian_date iso_date out)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" matched "${iso_date}")
  if(NOT matched)
    message(FATAL_ERROR "CHANGELOG.md: a release date must be written YYYY-MM-DD, not '${iso_date}'")
  endif()
  math(EXPR year "${CMAKE_MATCH_1}")
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  # Zeller's congruence: January and February count as months 13 and 14 of
  # the year before; 0 is Saturday.
  set(z_year ${year})
  set(z_month ${month})
  if(month LESS 3)
    math(EXPR z_month "${month} + 12")
    math(EXPR z_year "${year} - 1")
  endif()
  math(EXPR weekday "(${day} + (13 * (${z_month} + 1)) / 5 + ${z_year} % 100 + (${z_year} % 100) / 4
                      + (${z_year} / 100) / 4 + 5 * (${z_year} / 100)) % 7")
  set(weekdays Sat Sun Mon Tue Wed Thu Fri)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  math(EXPR month_index "${month} - 1")
  list(GET months ${month_index} month_name)
  set(${out} "${weekday_name}, ${CMAKE_MATCH_3} ${month_name} ${CMAKE_MATCH_1} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# Writes the Debian form of `markdown` to `out`.
function(ketlap_debian_changelog markdown package maintainer out)
  file(READ ${markdown} text)
  set(debian "")
  set(trailer "")
  set(newest "")
  set(latest_release "")
  set(unreleased OFF)
  set(pending_blank OFF)
  # One line at a time by position: the text holds brackets and semicolons,
  # which a CMake list would not keep.
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      string(LENGTH "${text}" end)
    endif()
    string(SUBSTRING "${text}" 0 ${end} line)
    math(EXPR next "${end} + 1")
    string(LENGTH "${text}" length)
    if(next GREATER_EQUAL length)
      set(text "")
    else()
      string(SUBSTRING "${text}" ${next} -1 text)
    endif()

    if(line MATCHES "^## \\[([^]]+)\\]( - (.+))?$")
      string(APPEND debian "${trailer}")
      if(CMAKE_MATCH_1 STREQUAL "Unreleased")
        set(version ${PROJECT_VERSION})
        set(distribution UNRELEASED)
        set(unreleased ON)
        string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
      else()
        set(version ${CMAKE_MATCH_1})
        set(distribution unstable)
        ketlap_debian_date("${CMAKE_MATCH_3}" date)
        if(latest_release STREQUAL "")
          set(latest_release ${version})
        endif()
      endif()
      if(newest STREQUAL "")
        set(newest ${version})
      endif()
      string(APPEND debian "${package} (${version}) ${distribution}; urgency=medium\n\n")
      set(trailer "\n -- ${maintainer}  ${date}\n\n")
      set(pending_blank OFF)
    elseif(trailer STREQUAL "")
      # The introduction before the first version.
    elseif(line STREQUAL "")
      set(pending_blank ON)
    else()
      if(pending_blank AND NOT debian MATCHES "(\n\n|:\n)$")
        string(APPEND debian "\n")
      endif()
      set(pending_blank OFF)
      if(line MATCHES "^### (.+)$")
        string(APPEND debian "  ${CMAKE_MATCH_1}:\n")
      elseif(line MATCHES "^- (.+)$")
        string(APPEND debian "  * ${CMAKE_MATCH_1}\n")
      else()
        string(APPEND debian "  ${line}\n")
      endif()
    endif()
  endwhile()
  string(APPEND debian "${trailer}")
  string(REGEX REPLACE "\n\n$" "\n" debian "${debian}")

  if(NOT newest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md: the newest version is '${newest}', the project's ${PROJECT_VERSION}")
  endif()
  if(unreleased AND NOT latest_release STREQUAL "" AND PROJECT_VERSION VERSION_LESS_EQUAL latest_release)
    message(FATAL_ERROR "CHANGELOG.md: version ${PROJECT_VERSION} is not above the latest release ${latest_release}")
  endif()
  file(WRITE ${out} "${debian}")
endfunction()
