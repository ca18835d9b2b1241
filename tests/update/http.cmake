# The HTTP client and rarizu fetch against real servers and proxies on loopback.
kordax_test(http_tests LIBS update_test_support GTest::gtest_main SOURCES
  HttpClientTest.cpp
  HttpProxyTest.cpp
  FetchCommandTest.cpp
  ScriptedServer.cpp
  ProxyPeers.cpp
  ../TempAppDir.cpp)
# The command-line test runs the real tool.
add_dependencies(http_tests rarizu)
