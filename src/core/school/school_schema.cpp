/*
 * Builds and upgrades the PostgreSQL schema for learners, classes, sessions, progress and tasks,
 * together with the grants and row policies that separate learners from teachers. The SQL sits in
 * one script per version step, and the number stored in clavora.schema_version decides which
 * scripts still have to run. migrate_school_schema opens a transaction, takes a lock, reads that
 * number through school_schema_version, runs the scripts above it in order, recording each, then
 * renews the database's connect rights and commits. A PgError on the way undoes the entire run, so
 * the database keeps the version it had before.
 */
#include "core/school/school_schema.h"

#include "core/school/pg_connection.h"

namespace clavora::school {

namespace {

// 1: learners, classes, sessions with their key records, lesson progress,
// adaptive state and settings; the learner's policies.
constexpr const char* MIGRATION_1 = R"SQL(
CREATE SCHEMA IF NOT EXISTS clavora;
REVOKE ALL ON SCHEMA clavora FROM PUBLIC;
DO $$
BEGIN
    -- Roles belong to the whole server: another database's init may be
    -- making it at the same moment.
    IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'clavora_learner') THEN
        BEGIN
            CREATE ROLE clavora_learner NOLOGIN;
        EXCEPTION WHEN duplicate_object OR unique_violation THEN
            NULL;
        END;
    END IF;
END
$$;
GRANT USAGE ON SCHEMA clavora TO clavora_learner;

CREATE TABLE clavora.schema_version (version integer NOT NULL);
INSERT INTO clavora.schema_version VALUES (0);

CREATE TABLE clavora.learners (
    login text PRIMARY KEY,
    name text NOT NULL CHECK (name <> ''),
    created timestamptz NOT NULL DEFAULT now()
);
CREATE TABLE clavora.classes (
    name text PRIMARY KEY CHECK (name <> ''),
    created timestamptz NOT NULL DEFAULT now()
);
CREATE TABLE clavora.class_members (
    login text NOT NULL REFERENCES clavora.learners ON DELETE CASCADE,
    class_name text NOT NULL REFERENCES clavora.classes ON DELETE CASCADE,
    PRIMARY KEY (login, class_name)
);
CREATE INDEX class_members_by_class ON clavora.class_members (class_name, login);

CREATE TABLE clavora.sessions (
    login text NOT NULL DEFAULT current_user REFERENCES clavora.learners ON DELETE CASCADE,
    uuid uuid NOT NULL,
    typed_at timestamptz NOT NULL,
    date text NOT NULL,
    lesson_name text NOT NULL,
    lesson_file text,
    cpm integer NOT NULL,
    wpm integer NOT NULL,
    accuracy double precision NOT NULL CHECK (accuracy BETWEEN 0 AND 100),
    errors integer NOT NULL,
    duration_seconds double precision NOT NULL,
    chars_typed integer NOT NULL,
    keyboard_layout text,
    error_mode text NOT NULL DEFAULT 'continue',
    received_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    PRIMARY KEY (login, uuid)
);
CREATE INDEX sessions_by_time ON clavora.sessions (login, typed_at);

CREATE TABLE clavora.session_keys (
    login text NOT NULL DEFAULT current_user,
    session_uuid uuid NOT NULL,
    ch text NOT NULL,
    presses integer NOT NULL,
    errors integer NOT NULL,
    interval_count integer NOT NULL,
    interval_sum_ms double precision NOT NULL,
    median_ms double precision NOT NULL,
    PRIMARY KEY (login, session_uuid, ch)
);
CREATE TABLE clavora.session_key_errors (
    login text NOT NULL DEFAULT current_user,
    session_uuid uuid NOT NULL,
    expected text NOT NULL,
    typed text NOT NULL,
    count integer NOT NULL,
    PRIMARY KEY (login, session_uuid, expected, typed)
);
CREATE TABLE clavora.session_bigrams (
    login text NOT NULL DEFAULT current_user,
    session_uuid uuid NOT NULL,
    pair text NOT NULL,
    count integer NOT NULL,
    sum_ms double precision NOT NULL,
    PRIMARY KEY (login, session_uuid, pair)
);
CREATE TABLE clavora.session_rhythm (
    login text NOT NULL DEFAULT current_user,
    session_uuid uuid NOT NULL,
    consistency_cv double precision NOT NULL,
    interval_mean_ms double precision NOT NULL,
    PRIMARY KEY (login, session_uuid)
);

-- Key records are written only with their session (put_session) and go with
-- it: a trigger rather than foreign keys, whose check on each of the hundred
-- rows of a session would double the cost of storing it.
CREATE FUNCTION clavora.delete_key_rows() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    DELETE FROM clavora.session_keys k USING gone g WHERE k.login = g.login AND k.session_uuid = g.uuid;
    DELETE FROM clavora.session_key_errors k USING gone g WHERE k.login = g.login AND k.session_uuid = g.uuid;
    DELETE FROM clavora.session_bigrams k USING gone g WHERE k.login = g.login AND k.session_uuid = g.uuid;
    DELETE FROM clavora.session_rhythm k USING gone g WHERE k.login = g.login AND k.session_uuid = g.uuid;
    RETURN NULL;
END
$$;
CREATE TRIGGER sessions_delete_key_rows AFTER DELETE ON clavora.sessions
    REFERENCING OLD TABLE AS gone FOR EACH STATEMENT EXECUTE FUNCTION clavora.delete_key_rows();

CREATE TABLE clavora.lesson_progress (
    login text NOT NULL DEFAULT current_user REFERENCES clavora.learners ON DELETE CASCADE,
    lesson_file text NOT NULL,
    best_cpm integer NOT NULL DEFAULT 0,
    best_accuracy double precision NOT NULL DEFAULT 0,
    attempts integer NOT NULL DEFAULT 0,
    last_played text,
    completed integer NOT NULL DEFAULT 0,
    PRIMARY KEY (login, lesson_file)
);
CREATE TABLE clavora.adaptive_progress (
    login text NOT NULL DEFAULT current_user REFERENCES clavora.learners ON DELETE CASCADE,
    letters text NOT NULL,
    target_cpm integer NOT NULL,
    capitals integer NOT NULL DEFAULT 0,
    punctuation integer NOT NULL DEFAULT 0,
    digits integer NOT NULL DEFAULT 0,
    PRIMARY KEY (login)
);
CREATE TABLE clavora.adaptive_keys (
    login text NOT NULL DEFAULT current_user REFERENCES clavora.learners ON DELETE CASCADE,
    ch text NOT NULL,
    presses double precision NOT NULL,
    errors double precision NOT NULL,
    timed double precision NOT NULL,
    sum_ms double precision NOT NULL,
    PRIMARY KEY (login, ch)
);
CREATE TABLE clavora.learner_settings (
    login text NOT NULL DEFAULT current_user REFERENCES clavora.learners ON DELETE CASCADE,
    key text NOT NULL,
    value text NOT NULL,
    PRIMARY KEY (login, key)
);

-- A code point that chr() turns into a character.
CREATE FUNCTION clavora.is_scalar(c integer) RETURNS boolean
LANGUAGE sql IMMUTABLE
RETURN c BETWEEN 1 AND 1114111 AND c NOT BETWEEN 55296 AND 57343;
GRANT EXECUTE ON FUNCTION clavora.is_scalar TO clavora_learner;

-- One session with its key records (JSON as the outbox keeps them:
-- {"keys": [[code point, presses, errors, timed, sum ms, median ms,
-- [[typed code point, count], ...]], ...], "bigrams": [[first, second, count,
-- sum ms], ...], "interval_mean_ms": ..., "consistency_cv": ...}). Stored once:
-- a session already there (the same login and uuid) is left as it is and
-- false comes back. Runs with the caller's rights, under its policies.
CREATE FUNCTION clavora.put_session(
    p_uuid uuid, p_typed_at timestamptz, p_date text, p_lesson_name text, p_lesson_file text,
    p_cpm integer, p_wpm integer, p_accuracy double precision, p_errors integer,
    p_duration_seconds double precision, p_chars_typed integer, p_keyboard_layout text,
    p_error_mode text, p_keys jsonb)
RETURNS boolean
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    INSERT INTO clavora.sessions (login, uuid, typed_at, date, lesson_name, lesson_file, cpm, wpm, accuracy,
                                  errors, duration_seconds, chars_typed, keyboard_layout, error_mode)
    VALUES (current_user, p_uuid, p_typed_at, p_date, p_lesson_name, p_lesson_file, p_cpm, p_wpm, p_accuracy,
            p_errors, p_duration_seconds, p_chars_typed, p_keyboard_layout, coalesce(p_error_mode, 'continue'))
    ON CONFLICT (login, uuid) DO NOTHING;
    IF NOT FOUND THEN
        RETURN false;
    END IF;
    -- Rows are summed by their key, and characters that are not Unicode
    -- scalar values are left out, so that no record can make the session fail.
    INSERT INTO clavora.session_keys (login, session_uuid, ch, presses, errors, interval_count,
                                      interval_sum_ms, median_ms)
    SELECT current_user, p_uuid, chr(c), sum((k->>1)::integer), sum((k->>2)::integer),
           sum((k->>3)::integer), sum((k->>4)::double precision), max((k->>5)::double precision)
    FROM jsonb_array_elements(coalesce(p_keys->'keys', '[]')) k,
         LATERAL (SELECT (k->>0)::integer AS c) ch
    WHERE clavora.is_scalar(c)
    GROUP BY c;
    INSERT INTO clavora.session_key_errors (login, session_uuid, expected, typed, count)
    SELECT current_user, p_uuid, chr(e), chr(t), sum((w->>1)::integer)
    FROM jsonb_array_elements(coalesce(p_keys->'keys', '[]')) k,
         jsonb_array_elements(coalesce(k->6, '[]')) w,
         LATERAL (SELECT (k->>0)::integer AS e, (w->>0)::integer AS t) c
    WHERE clavora.is_scalar(e) AND clavora.is_scalar(t)
    GROUP BY e, t;
    INSERT INTO clavora.session_bigrams (login, session_uuid, pair, count, sum_ms)
    SELECT current_user, p_uuid, chr(f) || chr(s), sum((b->>2)::integer), sum((b->>3)::double precision)
    FROM jsonb_array_elements(coalesce(p_keys->'bigrams', '[]')) b,
         LATERAL (SELECT (b->>0)::integer AS f, (b->>1)::integer AS s) c
    WHERE clavora.is_scalar(f) AND clavora.is_scalar(s)
    GROUP BY f, s;
    IF coalesce((p_keys->>'consistency_cv')::double precision, -1) >= 0 THEN
        INSERT INTO clavora.session_rhythm (login, session_uuid, consistency_cv, interval_mean_ms)
        VALUES (current_user, p_uuid, (p_keys->>'consistency_cv')::double precision,
                coalesce((p_keys->>'interval_mean_ms')::double precision, 0));
    END IF;
    -- Best values only grow; completed never goes back to 0.
    IF p_lesson_file IS NOT NULL THEN
        INSERT INTO clavora.lesson_progress AS lp (login, lesson_file, best_cpm, best_accuracy, attempts,
                                                   last_played, completed)
        VALUES (current_user, p_lesson_file, p_cpm, p_accuracy, 1, p_date,
                CASE WHEN p_accuracy >= 90 THEN 1 ELSE 0 END)
        ON CONFLICT (login, lesson_file) DO UPDATE SET
            best_cpm = greatest(lp.best_cpm, excluded.best_cpm),
            best_accuracy = greatest(lp.best_accuracy, excluded.best_accuracy),
            attempts = lp.attempts + 1,
            last_played = greatest(lp.last_played, excluded.last_played),
            completed = greatest(lp.completed, excluded.completed);
    END IF;
    RETURN true;
END
$$;
REVOKE ALL ON FUNCTION clavora.put_session FROM PUBLIC;
GRANT EXECUTE ON FUNCTION clavora.put_session TO clavora_learner;

GRANT SELECT ON clavora.learners, clavora.classes, clavora.class_members TO clavora_learner;
GRANT SELECT, INSERT ON clavora.sessions, clavora.session_keys, clavora.session_key_errors,
    clavora.session_bigrams, clavora.session_rhythm TO clavora_learner;
GRANT SELECT, INSERT, UPDATE ON clavora.lesson_progress TO clavora_learner;
GRANT SELECT, INSERT, UPDATE, DELETE ON clavora.adaptive_progress, clavora.adaptive_keys,
    clavora.learner_settings TO clavora_learner;

DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['learners', 'classes', 'class_members', 'sessions', 'session_keys',
                             'session_key_errors', 'session_bigrams', 'session_rhythm', 'lesson_progress',
                             'adaptive_progress', 'adaptive_keys', 'learner_settings', 'schema_version'] LOOP
        EXECUTE format('ALTER TABLE clavora.%I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('ALTER TABLE clavora.%I FORCE ROW LEVEL SECURITY', t);
    END LOOP;
    FOREACH t IN ARRAY ARRAY['learners', 'class_members', 'sessions', 'session_keys', 'session_key_errors',
                             'session_bigrams', 'session_rhythm', 'lesson_progress', 'adaptive_progress',
                             'adaptive_keys', 'learner_settings'] LOOP
        EXECUTE format('CREATE POLICY learner_own_rows ON clavora.%I TO clavora_learner '
                       'USING (login = current_user) WITH CHECK (login = current_user)', t);
    END LOOP;
END
$$;
CREATE POLICY learner_own_classes ON clavora.classes FOR SELECT TO clavora_learner
    USING (EXISTS (SELECT FROM clavora.class_members m
                   WHERE m.class_name = classes.name AND m.login = current_user));
)SQL";

// 2: teachers, the classes they teach and the classes' tasks; a teacher
// reads its classes' learners and changes none of their rows.
constexpr const char* MIGRATION_2 = R"SQL(
DO $$
BEGIN
    -- Roles belong to the whole server: another database's init may be
    -- making it at the same moment.
    IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'clavora_teacher') THEN
        BEGIN
            CREATE ROLE clavora_teacher NOLOGIN;
        EXCEPTION WHEN duplicate_object OR unique_violation THEN
            NULL;
        END;
    END IF;
END
$$;
GRANT USAGE ON SCHEMA clavora TO clavora_teacher;

CREATE TABLE clavora.teachers (
    login text PRIMARY KEY,
    name text NOT NULL CHECK (name <> ''),
    created timestamptz NOT NULL DEFAULT now()
);
CREATE TABLE clavora.class_teachers (
    login text NOT NULL REFERENCES clavora.teachers ON DELETE CASCADE,
    class_name text NOT NULL REFERENCES clavora.classes ON DELETE CASCADE,
    PRIMARY KEY (login, class_name)
);
CREATE INDEX class_teachers_by_class ON clavora.class_teachers (class_name, login);
CREATE TABLE clavora.class_tasks (
    class_name text NOT NULL REFERENCES clavora.classes ON DELETE CASCADE,
    id uuid NOT NULL DEFAULT gen_random_uuid(),
    lesson_file text NOT NULL,
    lesson_name text NOT NULL,
    lesson_text text,
    target_cpm integer NOT NULL CHECK (target_cpm >= 0),
    target_accuracy double precision NOT NULL CHECK (target_accuracy BETWEEN 0 AND 100),
    week_start date NOT NULL,
    created_by text NOT NULL DEFAULT current_user,
    PRIMARY KEY (class_name, id)
);

DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['teachers', 'class_teachers', 'class_tasks'] LOOP
        EXECUTE format('ALTER TABLE clavora.%I ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('ALTER TABLE clavora.%I FORCE ROW LEVEL SECURITY', t);
    END LOOP;
    -- The learners of the teacher's classes, read only.
    FOREACH t IN ARRAY ARRAY['learners', 'sessions', 'session_keys', 'session_key_errors', 'session_bigrams',
                             'session_rhythm', 'lesson_progress', 'adaptive_progress', 'adaptive_keys'] LOOP
        EXECUTE format('CREATE POLICY teacher_reads_class ON clavora.%I FOR SELECT TO clavora_teacher '
                       'USING (login IN (SELECT m.login FROM clavora.class_members m '
                       'JOIN clavora.class_teachers t ON t.class_name = m.class_name '
                       'WHERE t.login = current_user))', t);
        EXECUTE format('GRANT SELECT ON clavora.%I TO clavora_teacher', t);
    END LOOP;
END
$$;
CREATE POLICY teacher_own_rows ON clavora.teachers FOR SELECT TO clavora_teacher USING (login = current_user);
CREATE POLICY teacher_own_rows ON clavora.class_teachers FOR SELECT TO clavora_teacher
    USING (login = current_user);
CREATE POLICY teacher_classes ON clavora.classes FOR SELECT TO clavora_teacher
    USING (EXISTS (SELECT FROM clavora.class_teachers t WHERE t.class_name = classes.name AND t.login = current_user));
CREATE POLICY teacher_classes ON clavora.class_members FOR SELECT TO clavora_teacher
    USING (class_name IN (SELECT t.class_name FROM clavora.class_teachers t WHERE t.login = current_user));
CREATE POLICY teacher_sets_tasks ON clavora.class_tasks TO clavora_teacher
    USING (class_name IN (SELECT t.class_name FROM clavora.class_teachers t WHERE t.login = current_user))
    WITH CHECK (class_name IN (SELECT t.class_name FROM clavora.class_teachers t WHERE t.login = current_user)
                AND created_by = current_user);
CREATE POLICY learner_reads_tasks ON clavora.class_tasks FOR SELECT TO clavora_learner
    USING (class_name IN (SELECT m.class_name FROM clavora.class_members m WHERE m.login = current_user));
GRANT SELECT ON clavora.teachers, clavora.class_teachers, clavora.classes, clavora.class_members TO clavora_teacher;
GRANT SELECT, INSERT, UPDATE, DELETE ON clavora.class_tasks TO clavora_teacher;
GRANT SELECT ON clavora.class_tasks TO clavora_learner;
)SQL";

// 3: the adaptive course comes in whole through clavora.put_adaptive (JSON:
// {"letters": "...", "target_cpm": n, "capitals": bool, "punctuation": bool,
// "digits": bool, "keys": [[code point, presses, errors, timed, sum ms], ...]}),
// replacing the learner's copy in one statement.
constexpr const char* MIGRATION_3 = R"SQL(
CREATE FUNCTION clavora.put_adaptive(p_course jsonb)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    DELETE FROM clavora.adaptive_keys WHERE login = current_user;
    INSERT INTO clavora.adaptive_progress AS a (login, letters, target_cpm, capitals, punctuation, digits)
    VALUES (current_user, p_course->>'letters', (p_course->>'target_cpm')::integer,
            (p_course->>'capitals')::boolean::integer, (p_course->>'punctuation')::boolean::integer,
            (p_course->>'digits')::boolean::integer)
    ON CONFLICT (login) DO UPDATE SET letters = excluded.letters, target_cpm = excluded.target_cpm,
        capitals = excluded.capitals, punctuation = excluded.punctuation, digits = excluded.digits;
    INSERT INTO clavora.adaptive_keys (login, ch, presses, errors, timed, sum_ms)
    SELECT current_user, chr(c), max((k->>1)::double precision), max((k->>2)::double precision),
           max((k->>3)::double precision), max((k->>4)::double precision)
    FROM jsonb_array_elements(coalesce(p_course->'keys', '[]')) k,
         LATERAL (SELECT (k->>0)::integer AS c) ch
    WHERE clavora.is_scalar(c)
    GROUP BY c;
END
$$;
REVOKE ALL ON FUNCTION clavora.put_adaptive FROM PUBLIC;
GRANT EXECUTE ON FUNCTION clavora.put_adaptive TO clavora_learner;
)SQL";

// 4: indexes for what a teacher reads: a learner's sessions newest first with
// the figures of the class table in the index itself, the sessions of a
// lesson (a task met), and a class's tasks of a week in the order they were
// set.
constexpr const char* MIGRATION_4 = R"SQL(
CREATE INDEX sessions_figures ON clavora.sessions (login, typed_at DESC)
    INCLUDE (uuid, duration_seconds, cpm, wpm, accuracy, lesson_file);
CREATE INDEX sessions_by_lesson ON clavora.sessions (login, lesson_file, typed_at)
    INCLUDE (cpm, accuracy);
ALTER TABLE clavora.class_tasks ADD COLUMN created timestamptz NOT NULL DEFAULT clock_timestamp();
CREATE INDEX class_tasks_by_week ON clavora.class_tasks (class_name, week_start, created);
)SQL";

// The script at index v - 1 takes the schema from version v - 1 to v, so the order is fixed: 2
// refers to the classes table and learner role of 1, 3 calls is_scalar from 1, and 4 alters the
// class_tasks table of 2. A script that a database has already passed is not run there again, so a
// schema change belongs in a new entry at the end. A new table also needs its own row security,
// policies and grants in that entry, because the loops in 1 and 2 go through fixed lists of names.
constexpr const char* MIGRATIONS[] = {MIGRATION_1, MIGRATION_2, MIGRATION_3, MIGRATION_4};
// Ties the constant in the header to the array at compile time. With a constant larger than the
// array, the loop in migrate_school_schema would read past its end; with a smaller one, the last
// script would never run. Adding a fifth script therefore means raising SCHOOL_SCHEMA_VERSION to 5
// in the same change.
static_assert(std::size(MIGRATIONS) == SCHOOL_SCHEMA_VERSION);

}  // namespace

// Works in two queries, first whether the version table exists and then what it holds, because
// selecting from a missing table is an error in PostgreSQL. It changes nothing and takes no lock
// of its own, so the answer can be out of date by the time the caller uses it, unless the caller
// holds the migration lock as migrate_school_schema does.
int school_schema_version(PgConnection& pg)
{
    // to_regclass gives NULL for a name it can't find instead of raising an error. That matters
    // inside the migration's transaction: a failed statement would abort it, and the first
    // migration on an empty database could then not run.
    const QVariant exists = pg.value(QStringLiteral("SELECT to_regclass('clavora.schema_version') IS NOT NULL"));
    if (!exists.toBool())
        return 0;
    // The table is meant to hold a single row, put in by migration 1 with the value 0 and updated
    // from then on. Row security is forced on this table and no policy is made for it, so even its
    // owner sees no row unless the role is a superuser or has BYPASSRLS. max() would then yield
    // NULL rather than the stored number, which is why the connection has to use a role that
    // bypasses row security.
    return pg.value(QStringLiteral("SELECT max(version) FROM clavora.schema_version")).toInt();
}

// Does all its work in one transaction: lock, version check, the outstanding scripts, the database
// privileges, commit. A database already at the current version runs no script but still has its
// privileges renewed. The connection must not be inside a transaction of the caller's, since this
// function begins and ends its own. The role used needs the right to create roles and schemas and
// to change privileges on the database.
MigrationResult migrate_school_schema(PgConnection& pg)
{
    // Stands outside the try block because, if the transaction can't be started, there is nothing
    // to roll back. It has to come before the lock, which lasts exactly as long as the surrounding
    // transaction.
    pg.begin();
    // The lock is the first statement, so a second run waits here until the first commits or rolls
    // back, and no unlock call is needed. The key is a hash of a fixed text; changing that text
    // would let runs of differing programs overlap. Advisory locks count per database, so inits of
    // two databases on one server don't wait for each other, which is why migrations 1 and 2
    // tolerate a role that appears while they create it.
    try {
        // Two administrators running init at once take turns.
        pg.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('clavora schema'))"));
        MigrationResult result;
        // Read only once the lock is held. Read earlier, two runs could both find version 0, and
        // the second would then fail on the CREATE TABLE statements of migration 1, which have no
        // IF NOT EXISTS.
        result.from = school_schema_version(pg);
        // Strictly greater: a database at 5 is refused by a program that knows 4, while one at 4
        // passes, skips the loop below and goes on to the privileges.
        if (result.from > SCHOOL_SCHEMA_VERSION) {
            // Needed here because SchemaTooNew is not a PgError, so the handler below doesn't see
            // it. Without this call the exception would leave the transaction open and the
            // advisory lock held.
            pg.rollback();
            // Carries the version that was found, 5 in the example above. SchemaTooNew is a plain
            // struct without a base class, so a handler for std::exception does not catch it;
            // callers have to name the type.
            throw SchemaTooNew{result.from};
        }
        // Starts one above the stored version. From 2 it runs v = 3 and v = 4, that is
        // MIGRATIONS[2] and MIGRATIONS[3]; from 0 it runs all four; from 4 it runs none. After the
        // loop both group roles exist, as the GRANT that follows requires: clavora_teacher is
        // first created in migration 2.
        for (int v = result.from + 1; v <= SCHOOL_SCHEMA_VERSION; ++v) {
            // Each script holds many statements and runs inside the open transaction. PostgreSQL
            // can roll back DDL, including CREATE ROLE, which is what makes a failed run leave no
            // trace. A script must therefore contain no COMMIT of its own and nothing that
            // PostgreSQL refuses in a transaction block, such as CREATE INDEX CONCURRENTLY.
            pg.exec_script(QString::fromUtf8(MIGRATIONS[v - 1]));
            // Comes after the script because migration 1 itself creates the table and its row.
            // There is no WHERE, as the table has just that one row; without it the UPDATE would
            // match nothing and raise no error. The numbers in between stay invisible to other
            // connections: going from 0 to 4 they see 0 or no schema, then 4.
            pg.exec(QStringLiteral("UPDATE clavora.schema_version SET version = ?"), {v});
        }
        // Only Clavora's people reach this database, and none of them makes
        // temporary tables. Per database, so renewed at every run.
        pg.exec_script(QStringLiteral(
            "DO $$ BEGIN "
            "EXECUTE format('REVOKE CONNECT, TEMPORARY ON DATABASE %I FROM PUBLIC', current_database()); "
            "EXECUTE format('GRANT CONNECT ON DATABASE %I TO clavora_learner, clavora_teacher', current_database()); "
            "END $$"));
        // Makes the scripts, the version number and the privileges visible together, and releases
        // the advisory lock so that a waiting run can go on. That run then reads the new version
        // and finds no script left to apply.
        pg.commit();
        // Set to the target even when no script ran, so equal values mean the schema was already
        // current: 0 and 4 for a new database, 4 and 4 for a repeated run.
        result.to = SCHOOL_SCHEMA_VERSION;
        return result;
    } catch (const PgError&) {
        // Undoes every script of this run, not just the one that failed: starting from 1 with an
        // error in migration 3, migration 2 is undone too and the stored version is still 1.
        // PostgreSQL also rejects further commands in a failed transaction until it is ended, so
        // the connection would be of no use without this.
        pg.rollback();
        // Passes on the same exception object, so the caller gets the error of the statement that
        // failed and no MigrationResult.
        throw;
    }
}

}  // namespace clavora::school
