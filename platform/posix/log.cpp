// The platform's log: "Log.txt" in the working folder while the log is on, and a sink for tests.
#include "platform/file.h"
#include "platform/window.h"

#include <limits.h>
#include <mutex>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static std::mutex logLock;
static int logEnabled = 0;  // the game switches it off before start; tools and tests never write a stray file
static char logPath[PATH_MAX + 16];
static void (*logSink)(const char* text);

int SetLogFileEnabled(int on)
{
    std::lock_guard<std::mutex> hold(logLock);
    logEnabled = on ? 1 : 0;
    if (logEnabled) {
        // The log stays in the folder that was current when it was switched on.
        char folder[PATH_MAX];
        if (!getcwd(folder, sizeof folder)) {
            logEnabled = 0;
            return -1;
        }
        snprintf(logPath, sizeof logPath, "%s/Log.txt", strcmp(folder, "/") == 0 ? "" : folder);
    }
    return 0;
}

void SetLogSink(void (*sink)(const char* text))
{
    std::lock_guard<std::mutex> hold(logLock);
    logSink = sink;
}

int WriteLogText(const char* text)
{
    if (!text) return -1;
    std::lock_guard<std::mutex> hold(logLock);
    if (logSink) logSink(text);
    if (!logEnabled) return 0;
    FILE* log = fopen(logPath, "ab");
    if (!log) return -1;
    size_t length = strlen(text);
    int result = fwrite(text, 1, length, log) == length ? 0 : -1;
    if (fclose(log) != 0) result = -1;
    return result;
}
