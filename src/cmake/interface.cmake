# Builds the interface (client/) for the desktop program into UI_DIR, with the API base URL of this
# build; the stamp UI_STAMP changes whenever it is rebuilt. Without the interface's toolchain
# (client/node_modules), UI_DIR stays empty and the program embeds its placeholder page.
set(CLIENT_DIR ${PROJECT_SOURCE_DIR}/client)
set(UI_DIR ${CMAKE_CURRENT_BINARY_DIR}/ui)
set(UI_STAMP ${CMAKE_CURRENT_BINARY_DIR}/ui.stamp)
set(VITE ${CLIENT_DIR}/node_modules/.bin/vite)

# The interface's sources: everything in client/ but its packages and its web build.
file(GLOB CLIENT_ENTRIES LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CLIENT_DIR}/*)
set(CLIENT_SOURCES)
foreach(entry ${CLIENT_ENTRIES})
  get_filename_component(name ${entry} NAME)
  if(name STREQUAL "node_modules" OR name STREQUAL "dist" OR name MATCHES "\\.timestamp-")
    continue()
  endif()
  if(IS_DIRECTORY ${entry})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${entry}/*)
    list(APPEND CLIENT_SOURCES ${files})
  else()
    list(APPEND CLIENT_SOURCES ${entry})
  endif()
endforeach()

# The build writes the third-party notices from scripts/licences/ too.
file(GLOB LICENCE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scripts/licences/*)
list(APPEND CLIENT_SOURCES ${LICENCE_SOURCES})

if(EXISTS ${CLIENT_DIR}/package.json AND EXISTS ${VITE})
  add_custom_command(
    OUTPUT ${UI_STAMP}
    COMMAND ${CMAKE_COMMAND} -E env VITE_API_BASE_URL=${FERROVEX_API_BASE_URL}
            ${VITE} build --outDir ${UI_DIR} --emptyOutDir --logLevel warn
    COMMAND ${CMAKE_COMMAND} -E touch ${UI_STAMP}
    WORKING_DIRECTORY ${CLIENT_DIR}
    DEPENDS ${CLIENT_SOURCES}
    COMMENT "Building the interface for the desktop program (API at ${FERROVEX_API_BASE_URL})"
    VERBATIM)
else()
  add_custom_command(
    OUTPUT ${UI_STAMP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${UI_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${UI_STAMP}
    COMMENT "The interface's packages are not installed: the desktop program embeds a placeholder page"
    VERBATIM)
endif()
