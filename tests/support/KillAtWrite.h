#pragma once

namespace curbside::test {

/// SQLite's files as this process sees them, with a kill that comes at a chosen write: once
/// armed with k, the k-th write SQLite makes to a database or its write-ahead log (counted from
/// the arming) is never made, and the process dies of SIGKILL instead, as if the player's
/// system had killed the game there. Installed as SQLite's default file system, in front of the
/// usual one; the shared-memory index is memory, not a write, and is rebuilt from the log.
///
/// For a child process of a test (fork): it kills the process it runs in.
class KillAtWrite {
  public:
    /// Puts the counting file system in front of SQLite's default one (once per process).
    static void install();
    /// The k-th write from now kills the process (k >= 1); 0 disarms.
    static void arm(int k);
    /// Writes counted since the last arm().
    static int writes();
};

}  // namespace curbside::test
