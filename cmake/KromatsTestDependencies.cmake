# Decides whether the tests are built (KROMATS_BUILD_TESTS). They need GoogleTest with
# GoogleMock, RapidCheck (the model tests: random sequences against a plain model, shrunk
# to a short case when they fail) and libvterm (the terminal tests read the screen back
# through it), which tests/support looks up: it defines kromats_vterm when it finds it.
# KROMATS_TESTS=AUTO builds them when all are found and otherwise names the missing
# Debian packages; ON stops configuring when one is missing; OFF builds the program alone.
set(KROMATS_BUILD_TESTS OFF)
if(KROMATS_TESTS STREQUAL "AUTO" OR KROMATS_TESTS)
  find_package(GTest QUIET)
  find_package(rapidcheck CONFIG QUIET)
  set(missing)
  if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gtest_main)
    list(APPEND missing "GoogleTest (googletest libgtest-dev libgmock-dev)")
  elseif(NOT TARGET GTest::gmock)
    list(APPEND missing "GoogleMock (libgmock-dev)")
  endif()
  if(NOT TARGET rapidcheck_gtest)
    list(APPEND missing "RapidCheck (librapidcheck-dev)")
  endif()
  if(NOT TARGET kromats_vterm)
    list(APPEND missing "libvterm (libvterm-dev)")
  endif()
  list(JOIN missing ", " missing_text)
  if(missing AND NOT KROMATS_TESTS STREQUAL "AUTO")
    message(FATAL_ERROR "KROMATS_TESTS=${KROMATS_TESTS}, but the tests need what is missing here: ${missing_text}. "
                        "Install it, or configure with -DKROMATS_TESTS=OFF to build the program alone.")
  elseif(missing)
    message(STATUS "kromats: building the program without its tests, which need ${missing_text}")
  else()
    set(KROMATS_BUILD_TESTS ON)
  endif()
endif()
