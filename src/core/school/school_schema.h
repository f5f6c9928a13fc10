#pragma once
// The school server's schema in the PostgreSQL schema "clavora", created and
// upgraded by numbered migrations (clavora-admin init), each in the one
// transaction that also records its number, so that a step is applied whole
// or not at all and running init twice changes nothing.
//
// Every table of a learner's data starts with `login`, the learner's
// PostgreSQL role, and its primary key starts with it: a district can spread
// the data over several servers by learner (Citus's distributed tables, with
// `classes` as a reference table) without changing the schema. Row-level
// security is on (and forced) on every table; the group roles clavora_learner
// and clavora_teacher say what kind of person a login role is:
//   - a learner reads and writes its own rows only (login = current_user);
//     sessions and their key records can be added, never changed;
//   - a teacher reads the rows of the learners of its own classes and the
//     tasks of those classes, which it sets; it changes no learner's data.
// Sessions come in through clavora.put_session (one call per session, with
// its key records as JSON), which keeps a session once by (login, uuid) and
// updates the lesson's progress only when the session is new; the adaptive
// course through clavora.put_adaptive, which replaces the learner's copy.

#include <QString>

namespace clavora::school {

class PgConnection;

inline constexpr int SCHOOL_SCHEMA_VERSION = 4;
inline constexpr const char* LEARNER_GROUP = "clavora_learner";
inline constexpr const char* TEACHER_GROUP = "clavora_teacher";

// The version the database is at: 0 when it has no Clavora schema.
int school_schema_version(PgConnection& pg);

struct MigrationResult {
    int from = 0;
    int to = 0;
};

// Brings the schema to SCHOOL_SCHEMA_VERSION. Throws SchemaTooNew when the
// database is at a later version (a newer program set it up: nothing is
// changed), PgError otherwise.
MigrationResult migrate_school_schema(PgConnection& pg);

struct SchemaTooNew {
    int found = 0;
};

}  // namespace clavora::school
