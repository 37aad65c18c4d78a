# Every dependency is a Debian package; nothing is downloaded at configure time. Each folder finds
# the packages it links; only the test framework, which every folder's tests share, is found here.
if(VESTRIL_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
