#include "progress/CoreUser.h"

#include <algorithm>

#include "content/RemoteFilesData.h"
#include "platform/core/Log.h"
#include "progress/CoreData.h"

int CoreUser::TotalBestScore() {
    if (!CoreData::instance || !RemoteFilesData::instance) return 0;
    long long sum = 0;
    for (const auto& song : RemoteFilesData::instance->songList) sum += CoreData::instance->GetBestScore(song->path);
    // Stored as a 32-bit int; a hostile store must not wrap it negative.
    return static_cast<int>(std::min<long long>(sum, 0x7FFFFFFF));
}

void CoreUser::ReportScore(int score, const std::string& songID) {
    if (!CoreData::instance) return;
    CoreData::instance->SetBestScore(score, songID);
    const int total = TotalBestScore();
    CoreData::instance->SetBestScore(total, kTotalBoard);
    Log::Line("CoreUser.ReportScore score:" + std::to_string(score) + " song:" + songID +
              " total:" + std::to_string(total));
}
