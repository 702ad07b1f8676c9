#pragma once

// The services the program installs once its folder holds an installation: each folder's own
// (Install<Folder>), lowest folder first, so that a folder's installs find those of the folders
// below it in place. After the builder: it writes no audit of its own.
void InstallProgramServices();
