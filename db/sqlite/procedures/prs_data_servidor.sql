-- procedure: prs_data_servidor
-- params:
-- The database's own date and time, the clock that stamps the entries: the
-- day of "today's" reports is the server's day, not the workstation's.
SELECT datetime('now', 'localtime') AS DATA_SERVIDOR;
