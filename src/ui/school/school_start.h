#pragma once
// Start-up on a machine with a school server: the sign-in window first; once
// the server has said yes, the learner's history is pulled into their local
// copy (still behind the sign-in window), then the school store and its sender
// are handed to the main window.

#include "core/school/server_config.h"
#include "ui/shell/clavora_app.h"

#include <optional>

namespace clavora {

// Signs the learner in and opens their store; nothing when they left the
// sign-in window (Escape, closing it). `data_dir` holds the outbox and the
// learners' local copies.
std::optional<StoreSetup> open_school_store(const school::ServerConfig& server, const QString& data_dir,
                                            const Palette& colors, const QString& font_family);

}  // namespace clavora
