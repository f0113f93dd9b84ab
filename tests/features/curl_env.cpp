// libcurl's global state for the whole test binary, as the program's
// start-up sets it up before any network worker runs.

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {

class CurlEnvironment : public ::testing::Environment {
public:
    void SetUp() override { curl_global_init(CURL_GLOBAL_ALL); }
    void TearDown() override { curl_global_cleanup(); }
};

const auto* const s_curlEnv = ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

}  // namespace
