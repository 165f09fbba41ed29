// Operating-system services: time, sleeping, the current folder and the Windows view of paths.
// The file system appears as one drive, "C:\", for the POSIX root; separators are backslashes;
// a path component that does not exist in its exact case resolves to the entry of its folder
// that matches it case-insensitively (ASCII letters only; Shift-JIS bytes compared exactly).
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "file.h"

int GetLocalDateTime(DateTimeRecord* out);                     // the local date and time now
void FileTimeToDateTime(int64_t unixSeconds, DateTimeRecord* out);  // a file time as local time
void SysSleep(int milliseconds);                               // 0 yields the processor
int SysStringLength(const char* text);                         // 0 for a null pointer
int SysGetCurrentDir(int bufferSize, char* buffer);            // Windows form "C:\work\main"; length, or 0 on failure
int SysSetCurrentDir(const char* windowsPath);                 // 1 on success, 0 on failure
void SysOverrideCurrentDir(const char* windowsPath);           // tests: SysGetCurrentDir reports this folder (null ends it)
int MapWindowsPath(const char* windowsPath, char* posixPath, size_t size);  // resolved POSIX path; 0 ok, -1 too long or a network path
int SysReplaceFileAtomically(const char* path, const void* data, size_t size);  // temp file, flush, rename, flush folder; 0 ok, -1 (old file intact)
int SysRemoveStaleTemporaries(const char* path);  // removes the temp files of path's writers that no longer run; how many
