#pragma once
#include <string>
#include <vector>

// `beatbounce-tool content`: builds the demo content folder a content server serves:
//
//   DIR/songconfig.json        the catalogue (the packaged one by default)
//   DIR/localization.csv       the language table, beside the catalogue
//   DIR/remote-settings.json   the remote-settings document (data and language versions)
//   DIR/songs/NAME.mp3         every catalogue song, generated at its tempo and first beat
//   DIR/songs/Preview/NAME.mp3 its preview
//   and the framework, ad and cross-promotion configurations (AdContent.h)
//
// Songs shipped in the package are copied from it. Generation is deterministic.
//
//   beatbounce-tool content --out DIR [--seconds 40] [--kbps 96] [--catalogue FILE]
//                           [--data-version 4.1] [--language-version 2.1]
int RunContentCommand(const std::vector<std::string>& args);
