// The functions the translated statements call on a PostgreSQL server: the server's semantics where
// PostgreSQL's own differ (conversions, lengths, LIKE with character sets), each failing with the
// server's message. Installed once per database; the version function tells an old set from this one.
#include "engine/pgsession.h"

namespace engine {

namespace {

// Stored as the comment on t_num(text,text) once the script has run. installServerFunctions
// compares that comment with this value and skips the script when they match. A change to any
// function below therefore needs a new value here, or databases already marked keep the old set.
constexpr const char* kVersion = "6";

// Runs as one text of many statements. t_num trims spaces, and for int or bit it turns an empty
// text into 0: t_num(' 12 ', 'int') gives 12. t_decimal rounds to s places, then fails when the
// result needs more than p-s whole digits: with p=5 and s=2, 999.995 rounds to 1000.00, and 1000
// >= 10^3 overflows. t_text drops trailing spaces only down to size, fails if still too long, and
// pads when fixed. t_substring clips the start to 1 but keeps the end, so start 0 with length 3
// gives two characters.
const char* kFunctions = R"SQL(
CREATE EXTENSION IF NOT EXISTS citext;
DROP FUNCTION IF EXISTS t_text(anyelement, integer, integer);
DROP FUNCTION IF EXISTS t_decimal(anyelement, integer, integer);

CREATE OR REPLACE FUNCTION getdate() RETURNS timestamp(3) LANGUAGE sql VOLATILE AS $$ SELECT CAST(localtimestamp AS timestamp(0)) $$;

CREATE OR REPLACE FUNCTION canonicaldate(x text) RETURNS timestamp(3) LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  RETURN CAST(x AS timestamp(3));
EXCEPTION WHEN others THEN
  RAISE EXCEPTION 'Conversion failed when converting date and/or time from character string.';
END $$;
CREATE OR REPLACE FUNCTION canonicaldate(x timestamp) RETURNS timestamp(3) LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(x AS timestamp(3)) $$;

CREATE OR REPLACE FUNCTION t_num(x text, kind text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t text := btrim(x, ' ');
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  IF kind IN ('int', 'bit') THEN
    IF t = '' THEN RETURN 0; END IF;
    IF t !~ '^[+-]?[0-9]+$' THEN
      RAISE EXCEPTION 'Conversion failed when converting the varchar value ''%'' to data type %.', x, kind;
    END IF;
    RETURN CAST(t AS numeric);
  END IF;
  IF t !~ '^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$' THEN
    IF kind = 'numeric' AND t ~ '^[+-]?[0-9]*$' AND t <> '' THEN RETURN CAST(t AS numeric); END IF;
    RAISE EXCEPTION 'Error converting data type varchar to %.', kind;
  END IF;
  RETURN CAST(t AS numeric);
END $$;

CREATE OR REPLACE FUNCTION t_decimal(x numeric, p integer, s integer) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE v numeric;
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  v := round(x, s);
  IF abs(v) >= power(10::numeric, p - s) THEN
    RAISE EXCEPTION 'Arithmetic overflow error converting numeric to data type numeric.';
  END IF;
  RETURN v;
END $$;
-- a text (or a value sent with the statement) converts as the server converts it first
CREATE OR REPLACE FUNCTION t_decimal(x text, p integer, s integer) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT t_decimal(t_num(x, 'numeric'), p, s) $$;
CREATE OR REPLACE FUNCTION t_decimal(x float8, p integer, s integer) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT t_decimal(CAST(x AS numeric), p, s) $$;
-- whole numbers exactly (a float would lose digits beyond 2^53)
CREATE OR REPLACE FUNCTION t_decimal(x bigint, p integer, s integer) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT t_decimal(CAST(x AS numeric), p, s) $$;
CREATE OR REPLACE FUNCTION t_decimal(x integer, p integer, s integer) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT t_decimal(CAST(x AS numeric), p, s) $$;

CREATE OR REPLACE FUNCTION t_text(x text, size integer, fixed integer) RETURNS citext LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t text := x;
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  -- a length counts characters, Chinese ones too, as on the embedded server
  IF size > 0 AND char_length(t) > size THEN
    WHILE char_length(t) > size AND right(t, 1) = ' ' LOOP t := left(t, -1); END LOOP;
    IF char_length(t) > size THEN RAISE EXCEPTION 'String or binary data would be truncated.'; END IF;
  END IF;
  IF fixed <> 0 AND size > 0 AND char_length(t) < size THEN t := t || repeat(' ', size - char_length(t)); END IF;
  RETURN t;
END $$;
CREATE OR REPLACE FUNCTION t_text(x numeric, size integer, fixed integer) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT t_text(CAST(x AS text), size, fixed) $$;
CREATE OR REPLACE FUNCTION t_text(x float8, size integer, fixed integer) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT t_text(CAST(x AS text), size, fixed) $$;
-- a date's text as the embedded server keeps it: the day alone at midnight, milliseconds only when there are any
CREATE OR REPLACE FUNCTION t_datetext(x timestamp) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN x = date_trunc('day', x) THEN to_char(x, 'YYYY-MM-DD')
              WHEN x = date_trunc('second', x) THEN to_char(x, 'YYYY-MM-DD HH24:MI:SS')
              ELSE to_char(x, 'YYYY-MM-DD HH24:MI:SS.MS') END $$;
CREATE OR REPLACE FUNCTION t_text(x timestamp, size integer, fixed integer) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT t_text(t_datetext(x), size, fixed) $$;
CREATE OR REPLACE FUNCTION t_text(x bigint, size integer, fixed integer) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT t_text(CAST(x AS text), size, fixed) $$;
CREATE OR REPLACE FUNCTION t_text(x integer, size integer, fixed integer) RETURNS citext LANGUAGE sql IMMUTABLE AS
$$ SELECT t_text(CAST(x AS text), size, fixed) $$;

CREATE OR REPLACE FUNCTION t_left(s text, n bigint) RETURNS citext LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF n < 0 THEN RAISE EXCEPTION 'Invalid length parameter passed to the left function.'; END IF;
  RETURN left(s, CAST(n AS integer));
END $$;

CREATE OR REPLACE FUNCTION t_right(s text, n bigint) RETURNS citext LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF n < 0 THEN RAISE EXCEPTION 'Invalid length parameter passed to the right function.'; END IF;
  IF n = 0 THEN RETURN ''; END IF;
  RETURN right(s, CAST(n AS integer));
END $$;

CREATE OR REPLACE FUNCTION t_substring(s text, start bigint, len bigint) RETURNS citext LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE first bigint := greatest(start, 1); stop bigint := start + len;
BEGIN
  IF len < 0 THEN RAISE EXCEPTION 'Invalid length parameter passed to the LEFT or SUBSTRING function.'; END IF;
  IF stop <= first THEN RETURN ''; END IF;
  RETURN substr(s, CAST(first AS integer), CAST(stop - first AS integer));
END $$;

-- LIKE as the server matches: '%', '_', sets [abc], ranges [a-c], negation [^a]; without regard to case
CREATE OR REPLACE FUNCTION t_like(pattern text, s text, esc text DEFAULT NULL) RETURNS boolean LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE re text := '^'; i integer := 1; c text; n integer := char_length(pattern); close integer;
BEGIN
  IF pattern IS NULL OR s IS NULL THEN RETURN NULL; END IF;
  IF esc IS NOT NULL AND char_length(esc) <> 1 THEN
    RAISE EXCEPTION 'The invalid escape character "%" was specified in a LIKE predicate.', esc;
  END IF;
  WHILE i <= n LOOP
    c := substr(pattern, i, 1);
    IF esc IS NOT NULL AND c = esc AND i < n THEN
      i := i + 1;
      c := substr(pattern, i, 1);
      re := re || CASE WHEN c ~ '[A-Za-z0-9 ]' OR ascii(c) > 127 THEN c ELSE '\' || c END;
    ELSIF c = '%' THEN re := re || '.*';
    ELSIF c = '_' THEN re := re || '.';
    ELSIF c = '[' THEN
      close := strpos(substr(pattern, i + 2), ']');
      IF close = 0 THEN
        re := re || '\[';
      ELSE
        close := i + 1 + close;
        re := re || '[' || CASE WHEN substr(pattern, i + 1, 1) = '^' THEN '^' || replace(replace(substr(pattern, i + 2, close - i - 2), '\', '\\'), '[', '\[')
                                 ELSE replace(replace(substr(pattern, i + 1, close - i - 1), '\', '\\'), '[', '\[') END || ']';
        i := close;
      END IF;
    ELSE re := re || CASE WHEN c ~ '[A-Za-z0-9 ]' OR ascii(c) > 127 THEN c ELSE '\' || c END;
    END IF;
    i := i + 1;
  END LOOP;
  RETURN s ~* (re || '$');
END $$;

CREATE OR REPLACE FUNCTION round(x float8, n integer) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT round(CAST(x AS numeric), n) $$;

CREATE OR REPLACE FUNCTION t_trancount() RETURNS integer LANGUAGE sql STABLE AS
$$ SELECT CAST(coalesce(nullif(current_setting('pmain.trancount', true), ''), '0') AS integer) $$;
)SQL";

} // namespace

// Checks the version comment first, so a database that is already current costs one query.
// Otherwise the whole script runs, its CREATE OR REPLACE statements overwrite older definitions,
// and the marker is set last in the same text.
void installServerFunctions(PgSession& s) {
    // Starts empty, so a failed lookup below leaves v.get() null and the script runs.
    PgResult v(nullptr);
    try {
        // The cast to regprocedure fails when t_num(text,text) does not exist, and exec reports
        // that as SqlError. A function without a comment gives one null row, which does not match
        // kVersion.
        v = s.exec("SELECT CAST(obj_description(CAST('t_num(text,text)' AS regprocedure), 'pg_proc') AS text)");
    } catch (const SqlError&) {
        // not there yet
    }
    // Only an exact match with kVersion skips the install. An older marker, no row or a null
    // comment all fall through to the script.
    if (v.get() && v.rows() == 1 && v.text(0, 0) == kVersion) return;
    // libpq runs a text of several statements as one transaction unless the text holds its own
    // transaction commands. A failure part way through therefore leaves neither the new functions
    // nor the new marker, and the SqlError from exec reaches the caller.
    s.exec(std::string(kFunctions) + "COMMENT ON FUNCTION t_num(text, text) IS '" + kVersion + "';");
}

} // namespace engine
