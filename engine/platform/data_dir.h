// The data directory as the platform keeps it. On the desktop it is a folder on disk and a
// committed write is already safe there; in the browser it is a copy in memory of what the
// page's IndexedDB holds, loaded before the game starts and saved back after each write.
#pragma once

namespace zk {

// After a committed write to the data directory: makes it outlast the page (a reload, a closed
// tab). Returns at once; in the browser the save finishes in the background, and writes that
// come while it runs are saved after it. Nothing to do on the desktop.
void PersistDataDirectory();

}  // namespace zk
