#pragma once
#include <string>

// The cloud service's analytics, crash-report and messaging entry points. On the desktop they only
// write log lines; the account id itself never goes into one.
class FirebaseManager {
public:
    static void SetUserId(const std::string& auId);
    static void LogEvent(const std::string& name);
    static void SubscribeMessages(const std::string& topic);
};
