#pragma once
// The dialogs of the files kept in BLOB fields (the file to load, the path to save to) and
// the table layer's deletion of a record's file rows, installed for the running program.

void InstallTfFileCommands();
