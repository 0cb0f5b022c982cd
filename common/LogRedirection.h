#pragma once
// Redirection of standard error into a dated log file below the temporary folder
// (Documents/tmp/do_not_delete_log/<yyyy-MM-dd HH-mm-ss>.log), and back.

namespace qv {

// Keeps the current standard error (once) and appends everything written to it from now on
// to a new log file. When the file cannot be opened, standard error stays as it was.
void redirectLogToFile();
// Puts the kept standard error back; nothing when none is kept.
void restoreLogOutput();

}  // namespace qv
