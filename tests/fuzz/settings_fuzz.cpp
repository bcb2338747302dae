// The settings reader on a CorpGather.ini from the input: every value the program reads from it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/app_paths.h"
#include "store/settings.h"

namespace {

// The scratch folder is created once per process, and the path override points the settings reader
// at it, so each input's CorpGather.ini lands where the getters read it.
const std::string& home() {
    static const std::string folder = [] {
        std::string path = "/tmp/corpgather-fuzz-XXXXXX";
        if (!mkdtemp(path.data()))
            std::abort();
        corpgather::SetAppPathOverride(path);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corpgather;
    // Each input replaces the whole file before the getters run. Their results are not checked:
    // the run only exercises the reading of every setting.
    FILE* file = std::fopen((home() + "/CorpGather.ini").c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    GetTimeOut();
    GetTryNum();
    GetDisplay();
    GetRunTaskNum();
    GetSaveNum();
    GetIntervalData();
    GetIntervalTime();
    GetComListDisplay();
    GetHosts();
    GetUpdateInfoUrl();
    return 0;
}
