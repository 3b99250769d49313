#pragma once
#include <functional>
#include <string>

#include "platform/render/Picture.h"

// Pictures painted by code, painted once: kept by key for the process and, once a folder is set,
// across runs as files. A key names everything a picture depends on besides the code (its kind,
// size, colours, theme); the files live in a sub-folder per build of the code, so a picture
// painted by another build is never used. A file that is damaged, cut short or written for
// another key is painted again; a file that cannot be written costs only the next run's time.
class PictureCache {
public:
    using Paint = std::function<PicturePtr()>;

    // The picture under key: from memory, else from the folder, else painted (and saved there).
    // A paint that returns nothing is not kept.
    static PicturePtr Get(const std::string& key, const Paint& paint);
    // Whether the picture is already in memory (no painting or reading needed).
    static bool Has(const std::string& key);

    // The folder for the files (empty: memory only, the default). Files of other builds in it go.
    static void SetFolder(const std::string& dir);
    // The folder this build's files are in (empty when there is none).
    static const std::string& BuildFolder();
    // What identifies this build of the code (the linker's build id; empty when it has none, and
    // then nothing is kept on disk).
    static const std::string& CodeVersion();

    // Forgets the pictures in memory (tests, benchmarks); the files stay.
    static void Clear();
    // Counts since the last Clear: pictures read from files, painted, and files written.
    struct Counts {
        int read = 0, painted = 0, written = 0;
    };
    static Counts counts();
};
