#pragma once

class QWidget;

namespace keyquill {

class PluginRegistry;

// The library's entry point: the root view the host installs in its main window. It runs the
// start-up sequence in order — the built-in content, the user's store, the sounds, then the
// application shell — and binds the window controls after the first frame. It owns what the
// screens share (the store, the content, the sounds, the theme, the window controls, the update
// controller) and takes the host's services from `host`.
QWidget* createRootView(const PluginRegistry& host, QWidget* parent = nullptr);

// Starts the start-up's reading — the built-in content and the user's files — on worker
// threads. Call it first in main(), before the application object exists, so that the reading
// runs while the toolkit starts; createRootView takes it over. Without it, createRootView starts
// the reading itself. Nothing is published early: the catalog and the store still become visible in
// the start-up's order. `holdsDataFolderLock`: the host holds the data folder's lock (see
// AppStoreOptions::holdsFolderLock).
void prepareStartup(bool holdsDataFolderLock = false);

// The two halves of prepareStartup, for a host that takes the data folder's lock while the
// toolkit starts: the built-in content and the fonts need no lock and start at once; the user's
// files start once the lock is decided. Both are called before createRootView.
void prepareContent();
void prepareUserFiles(bool holdsDataFolderLock);

} // namespace keyquill
