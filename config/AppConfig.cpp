#include "config/AppConfig.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"

namespace qv {

namespace {

std::string versionOrDefault() {
    const std::string version = pf::Bundle::main().bundleVersion();
    return version.empty() ? "1.00" : version;
}

}  // namespace

AppConfig::AppConfig()
    : shareViewTitle(pf::localized("word_share_folder_list")),
      companyCodeText(pf::localized("word_company_code")),
      oemVersion(versionOrDefault()) {}

std::shared_ptr<AppConfig> AppConfig::create() { return createEdition<AppConfig>(); }

}  // namespace qv
