/*
 * Provides the SQL script that installs the engine's server-side objects, and a rewriter of Oracle
 * column types in DDL. The script builds schema ora, open to PUBLIC, with Oracle-style functions
 * overloaded on text, numeric and timestamp. It also builds schema ora_catalog, closed to PUBLIC,
 * holding routines, session-private tables, their grants, settings and roles. Sessions read that
 * catalog only through SECURITY DEFINER functions filtered by session_user: ora.routines lists
 * routines whose server function exists and is executable, and ora.set_role accepts a role whose
 * stored hash is NULL or equals the proof, recording it in the session's settings. PgDdl maps
 * types onto the numeric, timestamp(0) and text those functions take.
 */
#include "dbengine/PgSchema.h"

#include "dbengine/Lexer.h"

namespace dbe::pg {

namespace {

// Dates reach text as the engine's stored form "YYYY-MM-DD HH:MM:SS" (as on SQLite, where a
// DATE is that text); numbers as their shortest decimal text. No function below catches an
// exception (no subtransaction per row): the engine maps the server's error codes.
const char* const kEngineSchema = R"SQL(
SET check_function_bodies = off;
CREATE SCHEMA ora;
CREATE SCHEMA ora_catalog;
REVOKE ALL ON SCHEMA ora_catalog FROM PUBLIC;
GRANT USAGE ON SCHEMA ora TO PUBLIC;

CREATE TABLE ora.dual (dummy varchar(1));
INSERT INTO ora.dual VALUES ('X');
GRANT SELECT ON ora.dual TO PUBLIC;

CREATE TABLE ora_catalog.engine_routine (name text PRIMARY KEY, kind text NOT NULL, params text NOT NULL DEFAULT '',
  body text NOT NULL, pg_name text NOT NULL);
CREATE TABLE ora_catalog.engine_session_table (name text PRIMARY KEY, ddl text NOT NULL);
CREATE TABLE ora_catalog.engine_session_grant (grantee text NOT NULL, privilege text NOT NULL, name text NOT NULL,
  PRIMARY KEY (grantee, privilege, name));
CREATE TABLE ora_catalog.engine_setting (name text PRIMARY KEY, value text);
CREATE TABLE ora_catalog.engine_role (name text PRIMARY KEY, password_hash text);

-- Session state (SESSION_SET / SESSION_GET and the NLS settings): custom settings of the session.
CREATE FUNCTION ora.session_get(p_name text) RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT nullif(current_setting('ora_session.' || lower(p_name), true), '') $$;
CREATE FUNCTION ora.session_set(p_name text, p_value text) RETURNS text LANGUAGE sql VOLATILE
  AS $$ SELECT set_config('ora_session.' || lower(p_name), coalesce(p_value, ''), false); SELECT p_value $$;
CREATE FUNCTION ora.session_set(p_name text, p_value numeric) RETURNS numeric LANGUAGE sql VOLATILE
  AS $$ SELECT set_config('ora_session.' || lower(p_name), coalesce(ora.str(p_value), ''), false); SELECT p_value $$;
CREATE FUNCTION ora.session_set(p_name text, p_value timestamp) RETURNS timestamp LANGUAGE sql VOLATILE
  AS $$ SELECT set_config('ora_session.' || lower(p_name), coalesce(ora.str(p_value), ''), false); SELECT p_value $$;
CREATE FUNCTION ora.nls_date_format() RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT coalesce(ora.session_get('NLS_DATE_FORMAT'), 'DD-MON-RR') $$;
CREATE FUNCTION ora.nls_numeric_characters() RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT coalesce(ora.session_get('NLS_NUMERIC_CHARACTERS'), '.,') $$;

CREATE FUNCTION ora.sysdate() RETURNS timestamp LANGUAGE sql STABLE AS $$ SELECT localtimestamp(0) $$;
CREATE FUNCTION ora.user() RETURNS text LANGUAGE sql STABLE AS $$ SELECT upper(session_user::text) $$;

-- An operand of || as text.
CREATE FUNCTION ora.str(p text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT p $$;
-- A number's text: whole numbers exactly, fractions to 15 significant digits (a double's, as
-- the SQLite side prints them: 1/3 is 0.333333333333333).
CREATE FUNCTION ora.num_text(p numeric) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$ SELECT CASE WHEN p = trunc(p) THEN trim_scale(p)::text ELSE trim_scale(p::float8::numeric)::text END $$;
CREATE FUNCTION ora.str(p numeric) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$ SELECT ora.num_text(p) $$;
CREATE FUNCTION ora.str(p timestamp) RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT to_char(p, 'YYYY-MM-DD HH24:MI:SS') $$;

-- Oracle's date format elements that PostgreSQL spells otherwise.
CREATE FUNCTION ora.pg_mask(p_mask text) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$ SELECT regexp_replace(regexp_replace(p_mask, 'RRRR', 'YYYY', 'gi'), 'RR', 'YY', 'gi') $$;

CREATE FUNCTION ora.to_char(p numeric) RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT translate(regexp_replace(ora.num_text(p), '^(-?)0\.', '\1.'), '.', substr(ora.nls_numeric_characters(), 1, 1)) $$;
CREATE FUNCTION ora.to_char(p text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT p $$;
CREATE FUNCTION ora.to_char(p timestamp) RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT to_char(p, ora.pg_mask(ora.nls_date_format())) $$;
CREATE FUNCTION ora.to_char(p timestamp, p_mask text) RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT nullif(to_char(p, ora.pg_mask(p_mask)), '') $$;
CREATE FUNCTION ora.to_char(p numeric, p_mask text) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  r text;
  nls text := ora.nls_numeric_characters();
BEGIN
  IF p IS NULL OR p_mask IS NULL THEN RETURN NULL; END IF;
  r := pg_catalog.to_char(p, p_mask);
  IF position('#' in r) > 0 THEN RETURN repeat('#', length(p_mask) + 1); END IF;
  IF p_mask ~* '[DG]' THEN r := translate(r, '.,', substr(nls, 1, 1) || substr(nls, 2, 1)); END IF;
  RETURN nullif(r, '');
END $$;

-- Text where a number or a date is expected, with the session's NLS settings; the stored
-- form of a date always converts.
-- Blanks, a sign, digits, the session's decimal character, digits, an exponent; nothing else.
CREATE FUNCTION ora.txt2num(p text) RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p IS NULL OR p = '' THEN NULL
              WHEN p ~ ('^\s*[+-]?(\d+|\d*\' || substr(ora.nls_numeric_characters(), 1, 1) || '\d+|\d+\'
                        || substr(ora.nls_numeric_characters(), 1, 1) || ')([eE][+-]?\d+)?\s*$')
              THEN replace(btrim(p), substr(ora.nls_numeric_characters(), 1, 1), '.')::numeric
              ELSE ora.raise_error('ORA-01722: invalid number')::numeric END $$;
CREATE FUNCTION ora.txt2num(p numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT p $$;
CREATE FUNCTION ora.to_number(p text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT ora.txt2num(p) $$;
CREATE FUNCTION ora.to_number(p numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT p $$;

CREATE FUNCTION ora.to_date(p text, p_mask text) RETURNS timestamp LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p IS NULL OR p = '' THEN NULL
              ELSE to_timestamp(p, ora.pg_mask(p_mask))::timestamp(0) END $$;
CREATE FUNCTION ora.txt2date(p text) RETURNS timestamp LANGUAGE plpgsql STABLE AS $$
DECLARE
  fmt text := ora.nls_date_format();
  m text[];
BEGIN
  IF p IS NULL OR p = '' THEN RETURN NULL; END IF;
  IF p ~ '^\d{4}-\d{2}-\d{2}( \d{2}:\d{2}:\d{2})?$' THEN RETURN p::timestamp(0); END IF;
  IF fmt !~* 'HH' THEN
    m := regexp_match(p, '^(.*?)\s+(\d{1,2}):(\d{2})(?::(\d{2}))?$');
    IF m IS NOT NULL THEN
      RETURN ora.to_date(m[1], fmt) + make_interval(hours => m[2]::int, mins => m[3]::int, secs => coalesce(m[4], '0')::int);
    END IF;
  END IF;
  RETURN ora.to_date(p, fmt);
END $$;
CREATE FUNCTION ora.txt2date(p timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT p $$;
CREATE FUNCTION ora.to_date(p text) RETURNS timestamp LANGUAGE sql STABLE AS $$ SELECT ora.txt2date(p) $$;
CREATE FUNCTION ora.to_date(p timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT p $$;
CREATE FUNCTION ora.to_date(p timestamp, p_mask text) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT p $$;

-- trunc and round of numbers (half away from zero, as numeric rounds) and dates.
CREATE FUNCTION ora.trunc(p numeric, p_digits numeric DEFAULT 0) RETURNS numeric LANGUAGE sql IMMUTABLE
  AS $$ SELECT trim_scale(trunc(p, greatest(least(trunc(p_digits), 1000), -1000)::int)) $$;
CREATE FUNCTION ora.round(p numeric, p_digits numeric DEFAULT 0) RETURNS numeric LANGUAGE sql IMMUTABLE
  AS $$ SELECT trim_scale(round(p, greatest(least(trunc(p_digits), 1000), -1000)::int)) $$;
CREATE FUNCTION ora.date_unit(p_fmt text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE upper(coalesce(p_fmt, 'DD'))
    WHEN 'DD' THEN 'day' WHEN 'DDD' THEN 'day' WHEN 'J' THEN 'day'
    WHEN 'MM' THEN 'month' WHEN 'MON' THEN 'month' WHEN 'MONTH' THEN 'month' WHEN 'RM' THEN 'month'
    WHEN 'YYYY' THEN 'year' WHEN 'YEAR' THEN 'year' WHEN 'YY' THEN 'year' WHEN 'RR' THEN 'year'
    WHEN 'RRRR' THEN 'year' WHEN 'Y' THEN 'year' WHEN 'YYY' THEN 'year' WHEN 'SYYYY' THEN 'year'
    WHEN 'HH' THEN 'hour' WHEN 'HH24' THEN 'hour' WHEN 'HH12' THEN 'hour' WHEN 'MI' THEN 'minute'
    ELSE ora.raise_error('ORA-01821: date format not recognized') END $$;
CREATE FUNCTION ora.trunc(p timestamp, p_fmt text DEFAULT 'DD') RETURNS timestamp LANGUAGE sql IMMUTABLE
  AS $$ SELECT date_trunc(ora.date_unit(p_fmt), p)::timestamp(0) $$;
CREATE FUNCTION ora.round(p timestamp, p_fmt text DEFAULT 'DD') RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT (CASE ora.date_unit(p_fmt)
    WHEN 'day' THEN date_trunc('day', p + interval '12 hours')
    WHEN 'month' THEN date_trunc('month', p + CASE WHEN extract(day FROM p) >= 16 THEN interval '1 month' ELSE interval '0' END)
    WHEN 'year' THEN date_trunc('year', p + CASE WHEN extract(month FROM p) >= 7 THEN interval '1 year' ELSE interval '0' END)
    WHEN 'hour' THEN date_trunc('hour', p + interval '30 minutes')
    ELSE date_trunc('minute', p + interval '30 seconds') END)::timestamp(0) $$;

CREATE FUNCTION ora.last_day(p timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE
  AS $$ SELECT (date_trunc('month', p) + interval '1 month' - interval '1 day' + p::time)::timestamp(0) $$;
-- The last day of a month stays the last day of the month it lands in.
CREATE FUNCTION ora.add_months(p timestamp, p_months numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT (CASE WHEN p::date = (date_trunc('month', p) + interval '1 month' - interval '1 day')::date
               THEN date_trunc('month', p) + make_interval(months => trunc(p_months)::int + 1) - interval '1 day' + p::time
               ELSE p + make_interval(months => trunc(p_months)::int) END)::timestamp(0) $$;

-- substr: position 0 is 1, a negative one counts from the end; characters, not bytes.
CREATE FUNCTION ora.substr(p text, p_pos numeric, p_len numeric DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p IS NULL OR p_pos IS NULL OR (p_len IS NOT NULL AND p_len < 1) THEN NULL
              WHEN trunc(p_pos) < 0 AND length(p) + trunc(p_pos) < 0 THEN NULL
              WHEN trunc(p_pos) > 2147483647 THEN NULL
              ELSE nullif(substr(p, (CASE WHEN trunc(p_pos) = 0 THEN 1
                                          WHEN trunc(p_pos) < 0 THEN length(p) + trunc(p_pos) + 1
                                          ELSE trunc(p_pos) END)::int,
                                 least(trunc(coalesce(p_len, 2147483647)), 2147483647)::int), '') END $$;
CREATE FUNCTION ora.substr(p timestamp, p_pos numeric, p_len numeric DEFAULT NULL) RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT ora.substr(ora.str(p), p_pos, p_len) $$;
CREATE FUNCTION ora.substr(p numeric, p_pos numeric, p_len numeric DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$ SELECT ora.substr(ora.str(p), p_pos, p_len) $$;
-- upper/lower of a number or a date take its text (Oracle converts implicitly); letters a..z
-- only, whatever the server's locale, as on SQLite.
CREATE FUNCTION ora.upper(p text) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$ SELECT translate(p, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ') $$;
CREATE FUNCTION ora.upper(p numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT ora.str(p) $$;
CREATE FUNCTION ora.upper(p timestamp) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.str(p) $$;
CREATE FUNCTION ora.lower(p text) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$ SELECT translate(p, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz') $$;
CREATE FUNCTION ora.lower(p numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT ora.str(p) $$;
CREATE FUNCTION ora.lower(p timestamp) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.str(p) $$;
CREATE FUNCTION ora.instr(p text, p_what text) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT strpos(p, p_what) $$;
-- Days since the Julian epoch (the routines' sources compute day differences so).
CREATE FUNCTION ora.julianday(p text) RETURNS numeric LANGUAGE sql STABLE
  AS $$ SELECT extract(epoch FROM p::timestamp) / 86400 + 2440587.5 $$;
CREATE FUNCTION ora.julianday(p timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE
  AS $$ SELECT extract(epoch FROM p) / 86400 + 2440587.5 $$;
-- NULL when any argument is (PostgreSQL's own skip NULLs).
CREATE FUNCTION ora.greatest(VARIADIC p anycompatiblearray) RETURNS anycompatible LANGUAGE sql IMMUTABLE
  AS $$ SELECT CASE WHEN array_position(p, NULL) IS NOT NULL THEN NULL ELSE (SELECT max(x) FROM unnest(p) x) END $$;
CREATE FUNCTION ora.least(VARIADIC p anycompatiblearray) RETURNS anycompatible LANGUAGE sql IMMUTABLE
  AS $$ SELECT CASE WHEN array_position(p, NULL) IS NOT NULL THEN NULL ELSE (SELECT min(x) FROM unnest(p) x) END $$;

-- A date text compared with a DATE (the routines' sources compare so): as dates.
CREATE FUNCTION ora.ts_lt(a timestamp, b text) RETURNS boolean LANGUAGE sql STABLE AS $$ SELECT a < b::timestamp $$;
CREATE FUNCTION ora.ts_le(a timestamp, b text) RETURNS boolean LANGUAGE sql STABLE AS $$ SELECT a <= b::timestamp $$;
CREATE FUNCTION ora.ts_gt(a timestamp, b text) RETURNS boolean LANGUAGE sql STABLE AS $$ SELECT a > b::timestamp $$;
CREATE FUNCTION ora.ts_ge(a timestamp, b text) RETURNS boolean LANGUAGE sql STABLE AS $$ SELECT a >= b::timestamp $$;
CREATE FUNCTION ora.ts_eq(a timestamp, b text) RETURNS boolean LANGUAGE sql STABLE AS $$ SELECT a = b::timestamp $$;
CREATE OPERATOR ora.< (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = ora.ts_lt);
CREATE OPERATOR ora.<= (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = ora.ts_le);
CREATE OPERATOR ora.> (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = ora.ts_gt);
CREATE OPERATOR ora.>= (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = ora.ts_ge);
CREATE OPERATOR ora.= (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = ora.ts_eq);

CREATE FUNCTION ora.raise_error(p_message text) RETURNS text LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  RAISE EXCEPTION USING MESSAGE = p_message, ERRCODE = 'P0001';
END $$;
-- Application errors are numbered -20000 to -20999. Typed as a number, the call fits where
-- routines use it: beside a number in a CASE, or alone for its effect.
CREATE FUNCTION ora.raise_application_error(p_code numeric, p_text text) RETURNS numeric LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  IF p_code BETWEEN -20999 AND -20000 AND p_code = trunc(p_code) THEN
    RAISE EXCEPTION USING MESSAGE = 'ORA-' || (-p_code)::int || ': ' || coalesce(p_text, ''), ERRCODE = 'P0001';
  END IF;
  RAISE EXCEPTION USING ERRCODE = 'P0001', MESSAGE = 'ORA-21000: error number argument to raise_application_error of '
    || trim_scale(p_code) || ' is out of range';
END $$;

-- What a session reads of the catalog: the routines it may execute, the session-private
-- tables (with the routines' owners, who write them for it) and the settings.
CREATE FUNCTION ora.routines(OUT name text, OUT kind text) RETURNS SETOF record LANGUAGE sql STABLE
  SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT r.name, r.kind FROM ora_catalog.engine_routine r
   WHERE EXISTS (SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
                  WHERE n.nspname = split_part(r.pg_name, '.', 1) AND p.proname = split_part(r.pg_name, '.', 2)
                    AND has_schema_privilege(session_user, n.oid, 'USAGE')
                    AND has_function_privilege(session_user, p.oid, 'EXECUTE')) $$;
-- privileges: what the session's user may do with its own copy (its schema's owner: ALL).
CREATE FUNCTION ora.session_tables(OUT name text, OUT ddl text, OUT writers text, OUT privileges text)
  RETURNS SETOF record LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT t.name, t.ddl, (SELECT string_agg(DISTINCT quote_ident(lower(split_part(r.name, '.', 1))), ', ')
                           FROM ora_catalog.engine_routine r
                          WHERE EXISTS (SELECT 1 FROM pg_roles WHERE rolname = lower(split_part(r.name, '.', 1)))),
         CASE WHEN upper(session_user::text) = split_part(t.name, '.', 1) THEN 'ALL'
              ELSE (SELECT string_agg(g.privilege, ', ') FROM ora_catalog.engine_session_grant g
                     WHERE g.grantee = upper(session_user::text) AND g.name = t.name) END
    FROM ora_catalog.engine_session_table t $$;
CREATE FUNCTION ora.settings(OUT name text, OUT value text) RETURNS SETOF record LANGUAGE sql STABLE
  SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$ SELECT name, value FROM ora_catalog.engine_setting $$;

-- SET ROLE r IDENTIFIED BY p: the server keeps the role's hash and gives out its salt; the
-- client derives the key from the password (dbe::RehashLike) and the server compares.
CREATE FUNCTION ora.role_salt(p_role text) RETURNS text LANGUAGE plpgsql STABLE
  SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE h text;
BEGIN
  SELECT password_hash INTO h FROM ora_catalog.engine_role WHERE name = upper(p_role);
  IF NOT FOUND THEN
    RAISE EXCEPTION USING ERRCODE = 'P0001', MESSAGE = 'ORA-01919: role ''' || upper(p_role) || ''' does not exist';
  END IF;
  RETURN substring(coalesce(h, '') FROM '^[^$]*\$[0-9]+\$[0-9a-f]+\$');
END $$;
CREATE FUNCTION ora.set_role(p_role text, p_proof text) RETURNS text LANGUAGE plpgsql VOLATILE
  SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE h text;
BEGIN
  SELECT password_hash INTO h FROM ora_catalog.engine_role WHERE name = upper(p_role);
  IF NOT FOUND THEN
    RAISE EXCEPTION USING ERRCODE = 'P0001', MESSAGE = 'ORA-01919: role ''' || upper(p_role) || ''' does not exist';
  END IF;
  IF h IS NOT NULL AND (p_proof IS NULL OR h <> p_proof) THEN
    RAISE EXCEPTION USING ERRCODE = 'P0001', MESSAGE = 'ORA-01979: missing or invalid password for role ''' || upper(p_role) || '''';
  END IF;
  PERFORM set_config('ora_session.role', upper(p_role), false);
  RETURN upper(p_role);
END $$;

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA ora FROM PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA ora TO PUBLIC;
RESET check_function_bodies;
)SQL";

}  // namespace

// check_function_bodies is off while the script runs so a function may name one created further
// down, as ora.session_set does with ora.str and ora.txt2num with ora.raise_error. No CREATE uses
// IF NOT EXISTS, so on a database that already has schema ora the script fails at CREATE SCHEMA.
// Execute is revoked from PUBLIC and granted back on the ora functions existing at that point.
// ora.session_tables reports ALL when the session user's upper-cased name equals the table name's
// schema part, else that user's recorded grants joined by commas, or NULL without any.
const std::string& EngineSchemaSql() {
    // Session values live in custom settings named ora_session. plus the lowercased name and last
    // for the session; NULL is stored as the empty string, which session_get turns back into NULL.
    // Unset, NLS_DATE_FORMAT reads DD-MON-RR and NLS_NUMERIC_CHARACTERS '.,', whose first
    // character is the decimal sign. txt2num accepts only a signed decimal using that sign plus an
    // optional exponent: under ',.' the text ' 1,5 ' gives 1.5 while '1.5' raises ORA-01722.
    // to_char of a number drops a leading zero, so 0.5 prints .5, and an overflow PostgreSQL shows
    // with # becomes length(mask)+1 hashes: 123 with '99' gives ###.
    static const std::string sql = kEngineSchema;
    // txt2date casts text in the stored form YYYY-MM-DD, optionally with HH:MM:SS, directly. Other
    // text goes through the NLS format with RR and RRRR read as YY and YYYY, and when that format
    // lacks HH a trailing h:mm or h:mm:ss is split off and added as an interval. Rounding a date
    // moves up from the half unit: noon, the 16th, July, 30 minutes. ora.substr treats position 0
    // as 1 and counts a negative one from the end, so 'abcdef' at -2 gives 'ef', and an empty
    // result is NULL. raise_application_error(-20001, 'x') raises 'ORA-20001: x', while a
    // fractional code or one outside -20999..-20000 raises ORA-21000.
    return sql;
}

// Compares each lexed token as a word and copies every token that is not one of these type names
// as its own text, so a precision after the type carries over: NUMBER(10,2) becomes numeric(10,2)
// and VARCHAR2(30) becomes varchar(30). DATE becomes timestamp(0), whole seconds, matching the
// stored date form and the timestamp(0) casts in the ora functions.
std::string PgDdl(const std::string& oracleDdl) {
    std::string out;
    for (const Token& t : Lex(oracleDdl)) {
        if (t.isWord("NUMBER"))
            out += "numeric";
        else if (t.isWord("VARCHAR2") || t.isWord("NVARCHAR2"))
            out += "varchar";
        else if (t.isWord("DATE"))
            out += "timestamp(0)";
        else if (t.isWord("BLOB"))
            out += "bytea";
        else if (t.isWord("CLOB"))
            out += "text";
        else
            out += t.text;
    }
    return out;
}

}  // namespace dbe::pg
