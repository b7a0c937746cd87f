// skarnel-vst3-moduleinfo OUTPUT: writes the bundle's moduleinfo.json, the
// class description hosts may read without loading the module, from the
// module's own factory (so the two can never disagree).
#include <cstdio>
#include <string>

#include "engine/ProductIdentity.h"
#include "pluginterfaces/base/funknown.h"
#include "vst3/Factory.h"

namespace {

using namespace Steinberg;

// JSON string contents: our texts are plain ASCII; quotes and backslashes escaped.
std::string quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c != 0; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        out += *c;
    }
    return out + "\"";
}

std::string subCategoryList(const char* text) {
    std::string out = "[";
    std::string item;
    for (const char* c = text;; ++c) {
        if (*c == '|' || *c == 0) {
            if (!item.empty()) out += (out.size() > 1 ? ", " : "") + quoted(item.c_str());
            item.clear();
            if (*c == 0) break;
        } else {
            item += *c;
        }
    }
    return out + "]";
}

std::string classEntry(const PClassInfo2& info) {
    char id[33] = {};
    FUID::fromTUID(info.cid).toString(id);
    return "    {\n"
           "      \"CID\": " + quoted(id) + ",\n"
           "      \"Category\": " + quoted(info.category) + ",\n"
           "      \"Name\": " + quoted(info.name) + ",\n"
           "      \"Vendor\": " + quoted(info.vendor) + ",\n"
           "      \"Version\": " + quoted(info.version) + ",\n"
           "      \"SDKVersion\": " + quoted(info.sdkVersion) + ",\n"
           "      \"Sub Categories\": " + subCategoryList(info.subCategories) + ",\n"
           "      \"Class Flags\": " + std::to_string(info.classFlags) + ",\n"
           "      \"Cardinality\": " + std::to_string(info.cardinality) + ",\n"
           "      \"Snapshots\": []\n"
           "    }";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.json\n", argv[0]);
        return 2;
    }
    Graumholt::Vst3::Factory& factory = Graumholt::Vst3::moduleFactory();
    PFactoryInfo factoryInfo{};
    factory.getFactoryInfo(&factoryInfo);
    std::string json = "{\n"
                       "  \"Name\": " + quoted(Graumholt::ProductIdentity::kPluginName) + ",\n"
                       "  \"Version\": " + quoted(Graumholt::ProductIdentity::kVersionText) + ",\n"
                       "  \"Factory Info\": {\n"
                       "    \"Vendor\": " + quoted(factoryInfo.vendor) + ",\n"
                       "    \"URL\": " + quoted(factoryInfo.url) + ",\n"
                       "    \"E-Mail\": " + quoted(factoryInfo.email) + ",\n"
                       "    \"Flags\": {\n"
                       "      \"Unicode\": " + ((factoryInfo.flags & PFactoryInfo::kUnicode) ? "true" : "false") + ",\n"
                       "      \"Classes Discardable\": " + ((factoryInfo.flags & PFactoryInfo::kClassesDiscardable) ? "true" : "false") + ",\n"
                       "      \"Component Non Discardable\": " + ((factoryInfo.flags & PFactoryInfo::kComponentNonDiscardable) ? "true" : "false") + "\n"
                       "    }\n"
                       "  },\n"
                       "  \"Classes\": [\n";
    for (int32 index = 0; index < factory.countClasses(); ++index) {
        PClassInfo2 info{};
        factory.getClassInfo2(index, &info);
        json += classEntry(info) + (index + 1 < factory.countClasses() ? ",\n" : "\n");
    }
    json += "  ]\n}\n";

    const std::string temporary = std::string(argv[1]) + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return 1;
    const bool written = std::fwrite(json.data(), 1, json.size(), file) == json.size();
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), argv[1]) != 0) {
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
