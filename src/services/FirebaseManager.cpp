/*
 * Turns analytics, crash-report and messaging calls into log lines; for the user id the line tells
 * only whether one is set.
 */
#include "services/FirebaseManager.h"

#include "platform/core/Log.h"

void FirebaseManager::SetUserId(const std::string& auId) {
    Log::Line(std::string("Setting Crashlytics user identifier: ") + (auId.empty() ? "(none)" : "(set, not logged)"));
}

void FirebaseManager::LogEvent(const std::string& name) { Log::Line("FirebaseManager.LogEvent " + name); }

void FirebaseManager::SubscribeMessages(const std::string& topic) {
    Log::Line("FirebaseManager.SubscribeMessages " + topic);
}
