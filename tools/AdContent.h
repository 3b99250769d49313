#pragma once
#include <string>
#include <vector>

// The ad side of the demo content, written by `beatbounce-tool content`:
//
//   DIR/z7kconfig.json                 the framework configuration (addresses relative to it)
//   DIR/adconfig.json                  the ad configuration (AdMob = our desktop kit, the
//                                      cross-promotion in the interstitial and banner orders)
//   DIR/webview/webviewconfig.json     the cross-promotion configuration
//   DIR/webview/rows.json              the promoted apps
//   DIR/webview/icons/NAME.png         their icons, drawn here
//
bool WriteAdContent(const std::string& dir);
// Only the promoted apps, as the packaged fallback: DIR/WebViewData.json and DIR/icons/NAME.png
// (`beatbounce-tool crosspromo --out assets/Z7K`).
int RunCrossPromoCommand(const std::vector<std::string>& args);
