// Answers of the release host and of Google's endpoints, read by the
// positional scanners.
#include <string>

#include "features/net.h"
#include "features/updater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<zr::ReleaseAsset> assets = zr::collectReleaseAssets(text);
    zr::chooseReleaseAsset(assets);
    zr::extractJsonString(text, "access_token");
    zr::extractJsonInt(text, "expires_in", 3600);
    zr::base64Decode(text);
    return 0;
}
