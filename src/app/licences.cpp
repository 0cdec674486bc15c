/*
 * Copies the notices embedded with the interface to standard output unchanged, or explains on
 * standard error why there are none and returns 1.
 */
#include "app/licences.h"

#include "assets/asset_table.h"

#include <cstdio>

namespace fx::shell {

int printThirdPartyNotices() {
  const auto text = assets::embeddedAssets().read("/third-party-notices.txt");
  if (!text) {
    std::fputs("ferrovex: this build holds no interface, so no third-party notices; Ferrovex is licensed under the Apache License 2.0\n", stderr);
    return 1;
  }
  std::fwrite(text->data(), 1, text->size(), stdout);
  return 0;
}

}  // namespace fx::shell
