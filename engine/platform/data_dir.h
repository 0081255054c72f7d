// The data directory as the platform keeps it. On the desktop it is a folder on disk and a
// committed write is already safe there; in the browser it is a copy in memory of what the
// page's IndexedDB holds, loaded before the game starts and saved back after each write.
// Game code keeps its downloads there (the cross-promotion's descriptor and pictures).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zk {

// After a committed write to the data directory: makes it outlast the page (a reload, a closed
// tab). Returns at once; in the browser the save finishes in the background, and writes that
// come while it runs are saved after it. Nothing to do on the desktop.
void PersistDataDirectory();

// Says that what the game stores is not kept on this device: the store's file cannot be
// written (a full disk), or the browser refused to save the data folder (a full quota, no
// IndexedDB). The first report of a run is what the player is told once on screen.
void ReportStorageNotKept(const std::string& why);
// The first report, once: empty until one came, and empty again after it was taken.
std::string TakeStorageNotKept();

// The folder the program keeps its stored values and downloads in (`--data-dir`); set once at
// start-up, and by tests. Empty until set: then no file is written at all.
void SetDataDirectory(std::string dir);
const std::string& DataDirectory();
// `name` inside the data directory ("" when none is set).
std::string DataPath(const std::string& name);

// Whole-file helpers for what the game stores beside its preferences.
bool DataFileExists(const std::string& path);
// The file's bytes; nothing when it is missing, unreadable or larger than `maxBytes`.
std::optional<std::string> ReadDataFile(const std::string& path, size_t maxBytes);
// Writes a temporary file beside `path`, flushes it and renames it over `path`, so a crash or a
// full disk leaves either the old file or the new one, never half a file. False, with `error`
// saying why, when any step failed (the old file is then untouched). Persists the directory.
bool WriteDataFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string* error = nullptr);
bool WriteDataFileAtomically(const std::string& path, const std::string& text, std::string* error = nullptr);
// False only when the file is there and could not be removed.
bool DeleteDataFile(const std::string& path);

}  // namespace zk
