# Build settings: cache variables written into BuildSettings.h. At run time each
# is overridden by its environment variable (and some by a command-line option).
set(KORUMELI_CONTENT_URL "" CACHE STRING "Content server base address ending in '/'; empty: the demo tree of the build")
set(KORUMELI_CA_FILE "" CACHE STRING "CA file for a private HTTPS content server; empty: the system's store")
set(KORUMELI_FONT "" CACHE STRING "Font file; empty: a Japanese-capable font found through fontconfig")
set(KORUMELI_LEGACY_API_URL "" CACHE STRING "Legacy user API endpoint; empty: the transfer is unavailable")
set(KORUMELI_LEGACY_API_KEY "" CACHE STRING "Legacy user API key (secret)")
set(KORUMELI_AD_APP_ID "" CACHE STRING "Ad application id; empty: no ads")
set(KORUMELI_AD_BANNER_ID "" CACHE STRING "Ad banner unit id")
set(KORUMELI_AD_INTERSTITIAL_ID "" CACHE STRING "Ad interstitial unit id")
set(KORUMELI_USER_ID_KEY "K0rumeliUserId16" CACHE STRING "User-id cipher key: 16 letters and digits (secret)")
set(KORUMELI_WEBSITE_URL "https://korumeli.example/" CACHE STRING "Product web site")
set(KORUMELI_SOCIAL_URL "https://korumeli.example/social/" CACHE STRING "Social page")
set(KORUMELI_LANE_KEYS "s,d,f,space,j,k,l" CACHE STRING "Keys of the seven lanes, left to right")

string(LENGTH "${KORUMELI_USER_ID_KEY}" _key_len)
if(NOT _key_len EQUAL 16 OR NOT KORUMELI_USER_ID_KEY MATCHES "^[A-Za-z0-9]+$")
  message(FATAL_ERROR "KORUMELI_USER_ID_KEY must be 16 letters and digits")
endif()

# The build code is the number of commits, fixed when the build is configured.
set(KORUMELI_BUILD_CODE "" CACHE STRING "Build code; empty: the number of commits")
if(KORUMELI_BUILD_CODE STREQUAL "")
  execute_process(COMMAND git rev-list --count HEAD WORKING_DIRECTORY ${KORUMELI_ROOT}
                  OUTPUT_VARIABLE _commits OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _git_rc)
  if(NOT _git_rc EQUAL 0 OR _commits STREQUAL "")
    set(_commits 0)
  endif()
  set(KORUMELI_BUILD_CODE_VALUE ${_commits})
else()
  set(KORUMELI_BUILD_CODE_VALUE ${KORUMELI_BUILD_CODE})
endif()

set(KORUMELI_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
# Where the build puts the demo content tree, the generated resources and the icon theme tree.
set(KORUMELI_BUILD_CONTENT_DIR ${CMAKE_CURRENT_BINARY_DIR}/content)
set(KORUMELI_BUILD_RESOURCES_DIR ${CMAKE_CURRENT_BINARY_DIR}/Resources)
set(KORUMELI_BUILD_ICONS_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
configure_file(${KORUMELI_ROOT}/config/BuildSettings.h.in ${KORUMELI_GENERATED_DIR}/BuildSettings.h @ONLY)
