#pragma once
// The embedded Firebird engine set up so that several local programs share one database
// file: the client reads a configuration of the program's own (the system one with
// ServerMode = SuperClassic), whose lock files live in the engine's shared lock folder.

// Points the client library at that configuration; once per process, before the first
// attachment. An administrator's own FIREBIRD setting is left as it is.
void PrepareFirebirdClient();
