'use strict';
// Checks the T-SQL of the server database without a server, through the
// published ANTLR T-SQL grammar (npm antlr4ts-sql, runtime antlr4ts).
//
//   node verifica_tsql.js [--comandos FILE.json] SCRIPT.sql...
//   node verifica_tsql.js --casos DIR...
//
// Prints one JSON object on stdout:
//   { "sintaxe":     { "<script>": ["line:col: message", ...], ... },
//     "referencias": ["<script>:line:col: message", ...],
//     "comandos":    ["<dataset>: message", ...],
//     "catalogo":    { "tabelas": n, "visoes": n, "procedimentos": n },
//     "definicoes":  { "tabelas": { name: [columns] }, "visoes": { name: [columns] },
//                      "procedimentos": { name: { "parametros": [{ nome, tipo, tamanho }],
//                                                 "nocount": bool } },
//                      "indices": [names], "nomes": { name: as written } } }
// and exits 0; exits 3 when the grammar packages cannot be loaded (NODE_PATH
// names the node_modules folder they were installed into).
//
// Syntax: every script is parsed whole; any lexer or parser error is reported
// with its line and column.
//
// References: the objects the scripts define (tables with their columns and
// types, views with their output columns, procedures with their parameters)
// form the catalogue. Every table, view, column and procedure that a view,
// procedure, trigger or index of the catalogue scripts names must be in it.
// Scripts whose name begins with a digit at the top of the folder are the
// catalogue scripts; upgrade steps (another folder) are checked for syntax
// only, since they name what existed before them.
//
// Commands: --comandos names a JSON file with the program's command texts
// ([{ "nome", "tipo": "cached"|"direct"|"procedure", "texto" | "procedimento",
//     "parametros": [{ "nome", "tipo": "Integer"|"String"|"Float"|"Decimal",
//                      "tamanho" }] }]); each is parsed as T-SQL (markers
// ':x' read as '@x') and checked against the catalogue like a view body; a
// procedure call must name a procedure with as many parameters as are bound,
// of a type the bound value converts to without loss, and a procedure
// component's parameters must carry the procedure's names, in its order, no
// longer than the procedure declares them.

const fs = require('fs');
const path = require('path');

let antlr;
try {
    antlr = {
        ...require('antlr4ts'),
        TSqlLexer: require('antlr4ts-sql/dist/src/grammar-output/tsql/TSqlLexer').TSqlLexer,
        TSqlParser: require('antlr4ts-sql/dist/src/grammar-output/tsql/TSqlParser').TSqlParser,
        PredictionMode: require('antlr4ts/atn/PredictionMode').PredictionMode,
        TerminalNode: require('antlr4ts/tree/TerminalNode').TerminalNode,
        ListTokenSource: require('antlr4ts/ListTokenSource').ListTokenSource,
        BailErrorStrategy: require('antlr4ts/BailErrorStrategy').BailErrorStrategy,
        DefaultErrorStrategy: require('antlr4ts/DefaultErrorStrategy').DefaultErrorStrategy,
    };
} catch (e) {
    process.stderr.write('The T-SQL grammar (npm antlr4ts-sql with antlr4ts 0.5.0-alpha.4) could not be loaded '
        + `from NODE_PATH=${process.env.NODE_PATH || ''}: ${e.message}\n`);
    process.exit(3);
}
const L = antlr.TSqlLexer;

// ------------------------------------------------------------------ parsing

// The grammar's lexer knows upper-case keywords only: it is fed every
// character upper-cased, while the tokens keep the file's own text.
class UpperCaseStream {
    constructor(stream) { this.s = stream; }
    get index() { return this.s.index; }
    get size() { return this.s.size; }
    get sourceName() { return this.s.sourceName; }
    LA(i) {
        const c = this.s.LA(i);
        if (c <= 0)
            return c;
        const u = String.fromCodePoint(c).toUpperCase();
        return u.length === 1 || u.codePointAt(0) > 0xffff ? u.codePointAt(0) : c;
    }
    consume() { this.s.consume(); }
    mark() { return this.s.mark(); }
    release(m) { this.s.release(m); }
    seek(i) { this.s.seek(i); }
    getText(interval) { return this.s.getText(interval); }
    toString() { return this.s.toString(); }
}

function shortMessage(msg) {
    // "expecting {...}" lists hundreds of tokens; keep the start of it.
    return msg.replace(/expecting \{([^}]*)\}/, (m, list) => {
        const items = list.split(', ');
        return items.length <= 8 ? m : `expecting one of ${items.length} tokens ({${items.slice(0, 6).join(', ')}, ...})`;
    });
}

function collector(errors) {
    return {
        syntaxError(recognizer, offending, line, col, msg) {
            errors.push({ line, col: col + 1, msg: shortMessage(msg) });
        },
    };
}

// Two valid forms the grammar lacks are handed to it as equivalent token
// sequences, at the same positions:
//  - CREATE OR ALTER VIEW: read as CREATE VIEW (OR ALTER hidden);
//  - UPDATE(column) inside a trigger (was the column in the statement): read
//    as the comparison 1 = UPDATE(column), a call of a function named UPDATE,
//    which keeps the column for the reference check.
function adapt(tokens) {
    const visible = tokens.filter(t => t.channel === 0);
    const out = [];
    let inTrigger = false;
    let extra = [];
    for (let i = 0; i < visible.length; ++i) {
        const t = visible[i];
        const next = visible[i + 1];
        if (t.type === L.GO || t.type === L.GO_BATCH)
            inTrigger = false;
        if ((t.type === L.CREATE || t.type === L.ALTER) && visible.slice(i + 1, i + 4).some(x => x.type === L.TRIGGER))
            inTrigger = true;
        if (t.type === L.CREATE && next && next.type === L.OR && visible[i + 2] && visible[i + 2].type === L.ALTER
            && visible[i + 3] && visible[i + 3].type === L.VIEW) {
            out.push(t);
            i += 2;
            continue;
        }
        if (inTrigger && t.type === L.UPDATE && next && next.type === L.LR_BRACKET) {
            const one = new antlr.CommonToken(L.DECIMAL, '1');
            const eq = new antlr.CommonToken(L.EQUAL, '=');
            for (const x of [one, eq]) {
                x.line = t.line;
                x.charPositionInLine = t.charPositionInLine;
                x.startIndex = t.startIndex;
                x.stopIndex = t.startIndex - 1;
                extra.push(x);
            }
            t.type = L.ID;
            out.push(one, eq, t);
            continue;
        }
        out.push(t);
    }
    return out;
}

function parse(text, sourceName) {
    const errors = [];
    const lexer = new L(new UpperCaseStream(antlr.CharStreams.fromString(text, sourceName)));
    lexer.removeErrorListeners();
    lexer.addErrorListener(collector(errors));
    const tokens = adapt(lexer.getAllTokens());
    const run = (mode) => {
        const source = new antlr.ListTokenSource(tokens, sourceName);
        const parser = new antlr.TSqlParser(new antlr.CommonTokenStream(source));
        parser.removeErrorListeners();
        parser.interpreter.setPredictionMode(mode);
        return parser;
    };
    // The fast prediction first; only a script it refuses is read again with
    // the full one, which alone decides what is an error.
    let parser = run(antlr.PredictionMode.SLL);
    parser.errorHandler = new antlr.BailErrorStrategy();
    let tree;
    try {
        tree = parser.tsql_file();
    } catch (e) {
        parser = run(antlr.PredictionMode.LL);
        parser.addErrorListener(collector(errors));
        tree = parser.tsql_file();
    }
    errors.sort((a, b) => a.line - b.line || a.col - b.col);
    return { tree, errors, ruleNames: parser.ruleNames };
}

// ------------------------------------------------------------- tree helpers

let ruleNames = antlr.TSqlParser.ruleNames;
const isTerminal = n => n instanceof antlr.TerminalNode;
const rule = n => (isTerminal(n) ? null : ruleNames[n.ruleIndex]);
const kids = n => (n.children || []);
const kidsOf = (n, r) => kids(n).filter(c => rule(c) === r);
const kid = (n, r) => kids(n).find(c => rule(c) === r);
const hasToken = (n, type) => kids(n).some(c => isTerminal(c) && c.symbol.type === type);

// Descendants of rule r, not looking inside nodes of the rules in `stop`.
function find(n, r, stop = [], out = []) {
    for (const c of kids(n)) {
        if (isTerminal(c))
            continue;
        if (rule(c) === r)
            out.push(c);
        if (!stop.includes(rule(c)))
            find(c, r, stop, out);
    }
    return out;
}

// An identifier's name without brackets or quotes, lower-cased.
function idName(n) {
    let t = n.text;
    if ((t.startsWith('[') && t.endsWith(']')) || (t.startsWith('"') && t.endsWith('"')))
        t = t.slice(1, -1);
    return t.toLowerCase();
}
const ids = n => kidsOf(n, 'id').map(idName);
// A dotted name ("dbo.p", "[dbo].[p]") as its lower-case parts.
const nameParts = n => n.text.split('.').map(t => idName({ text: t }));
const lastId = n => { const a = ids(n); return a[a.length - 1]; };
const where = n => { const t = n.start || n.symbol; return `${t.line}:${t.charPositionInLine + 1}`; };

// "nvarchar(30)" -> { base: 'nvarchar', size: 30 }; sizes in characters.
function typeOf(dt) {
    const text = dt.text.toLowerCase().replace(/\s+/g, '');
    const m = /^([a-z_]+)(?:\((max|\d+)(?:,(\d+))?\))?/.exec(text);
    if (!m)
        return { base: text, size: 0 };
    return { base: m[1], size: m[2] === 'max' ? -1 : (m[2] ? Number(m[2]) : 0), scale: m[3] ? Number(m[3]) : 0 };
}

// ------------------------------------------------------------- catalogue

function newCatalogue() {
    return { tables: new Map(), views: new Map(), procedures: new Map(), functions: new Set(), triggers: [],
             indexes: [], written: new Map() };
}

// A name as the script writes it (brackets and quotes off, case kept).
const writtenName = n => { const t = n.text.split('.').pop(); return /^[\["]/.test(t) ? t.slice(1, -1) : t; };

// Whether a procedure's body begins with SET NOCOUNT ON (inside its first
// BEGIN, if any): a procedure that writes before it selects would otherwise
// hand the program row counts as results.
function startsWithNocount(proc) {
    const leaves = [];
    const walk = n => { for (const c of kids(n)) isTerminal(c) ? leaves.push(c) : walk(c); };
    walk(proc);
    const as = kids(proc).findIndex(c => isTerminal(c) && c.symbol.type === L.AS);
    const words = leaves.slice(leaves.indexOf(kids(proc)[as]) + 1).map(t => t.text.toUpperCase());
    while (words[0] === 'BEGIN')
        words.shift();
    return words[0] === 'SET' && words[1] === 'NOCOUNT' && words[2] === 'ON';
}

// Output columns of a query: a list of lower-case names (null where a
// column has no name); null when it cannot be told (a star over a source
// of unknown columns).
function outputColumns(query, scope, cat) {
    const spec = firstSpec(query);
    if (!spec)
        return null;
    const list = kid(spec, 'select_list');
    const names = [];
    const sources = spec ? sourcesOf(spec, cat, scope) : [];
    for (const e of kidsOf(list, 'select_list_elem')) {
        const star = kid(e, 'asterisk');
        if (star) {
            const tn = kid(star, 'table_name');
            const chosen = tn ? sources.filter(s => s.alias === lastId(tn)) : sources;
            for (const s of chosen) {
                if (!s.columns)
                    return null;
                names.push(...s.columns.keys());
            }
            continue;
        }
        const col = kid(e, 'column_elem');
        if (col) {
            const alias = kid(col, 'as_column_alias');
            const fc = kid(col, 'full_column_name');
            names.push(alias ? aliasName(alias) : (fc ? lastId(fc) : null));
            continue;
        }
        const ex = kid(e, 'expression_elem');
        if (ex) {
            const left = kid(ex, 'column_alias');
            const alias = kid(ex, 'as_column_alias');
            names.push(left ? aliasName(left) : alias ? aliasName(alias) : columnOfExpression(kid(ex, 'expression')));
            continue;
        }
        names.push(null);
    }
    return names;
}

function aliasName(n) {
    const ca = rule(n) === 'column_alias' ? n : kid(n, 'column_alias');
    const t = ca.text;
    if (t.startsWith("'") || t.startsWith('N\''))
        return t.replace(/^N?'|'$/g, '').toLowerCase();
    return idName(ca.getChild(0).childCount !== undefined ? ca.getChild(0) : ca);
}

// An expression that is only a column reference names its output column.
function columnOfExpression(e) {
    if (!e)
        return null;
    if (e.childCount === 1 && rule(e.getChild(0)) === 'full_column_name')
        return lastId(e.getChild(0));
    return null;
}

function firstSpec(n) {
    if (!n)
        return null;
    if (rule(n) === 'query_specification')
        return n;
    for (const c of kids(n)) {
        if (isTerminal(c) || rule(c) === 'with_expression')
            continue;
        const s = firstSpec(c);
        if (s)
            return s;
    }
    return null;
}

function columnsOfDefinition(defs) {
    const cols = new Map();
    for (const d of find(defs, 'column_definition')) {
        const dt = kid(d, 'data_type');
        cols.set(idName(kid(d, 'id')), dt ? typeOf(dt) : { base: 'computed', size: 0 });
    }
    return cols;
}

function catalogue(trees, cat) {
    for (const { tree } of trees) {
        for (const t of find(tree, 'create_table')) {
            const name = lastId(kid(t, 'table_name'));
            if (!name.startsWith('#')) {
                cat.tables.set(name, columnsOfDefinition(kid(t, 'column_def_table_constraints')));
                cat.written.set(name, writtenName(kid(t, 'table_name')));
            }
        }
        for (const a of find(tree, 'alter_table')) {
            const tn = kid(a, 'table_name');
            const cols = tn && cat.tables.get(lastId(tn));
            if (cols)
                for (const [k, v] of columnsOfDefinition(a))
                    cols.set(k, v);
        }
        for (const p of find(tree, 'create_or_alter_procedure')) {
            const params = kidsOf(p, 'procedure_param').map(pp => ({
                name: pp.getChild(0).text.slice(1).toLowerCase(),
                type: typeOf(kid(pp, 'data_type')),
                optional: !!kid(pp, 'default_value'),
                output: hasToken(pp, L.OUT) || hasToken(pp, L.OUTPUT),
            }));
            const pn = kid(p, 'func_proc_name_schema');
            cat.procedures.set(nameParts(pn).pop(), { params, node: p, nocount: startsWithNocount(p) });
            cat.written.set(nameParts(pn).pop(), writtenName(pn));
        }
        for (const f of find(tree, 'create_or_alter_function'))
            cat.functions.add(nameParts(kid(f, 'func_proc_name_schema')).pop());
        for (const tg of find(tree, 'create_or_alter_dml_trigger'))
            cat.triggers.push(tg);
        for (const ix of find(tree, 'create_index'))
            cat.indexes.push(idName(kid(ix, 'id')));
    }
    // Views last, in order of definition: a view over a view sees its columns.
    for (const { tree } of trees)
        for (const v of find(tree, 'create_view')) {
            const cols = outputColumns(kid(v, 'select_statement_standalone'), [], cat);
            const list = kid(v, 'column_name_list');
            const names = list ? ids(list) : cols;
            const m = new Map();
            for (const c of names || [])
                if (c)
                    m.set(c, { base: '?', size: 0 });
            cat.views.set(lastId(kid(v, 'simple_name')), names ? m : null);
            cat.viewColumns = cat.viewColumns || new Map();
            cat.viewColumns.set(lastId(kid(v, 'simple_name')), names);
            cat.written.set(lastId(kid(v, 'simple_name')), writtenName(kid(v, 'simple_name')));
        }
}

// ------------------------------------------------------------- references

const SCOPES = ['query_specification', 'update_statement', 'delete_statement', 'merge_statement'];

// The sources of a FROM clause (or of an UPDATE/DELETE): [{ alias, table,
// columns: Map|null }].
function sourcesOf(n, cat, outer, report) {
    const sources = [];
    const from = rule(n) === 'query_specification' ? kid(n, 'table_sources') : kid(n, 'table_sources');
    const items = from ? find(from, 'table_source_item', ['subquery', 'derived_table']) : [];
    for (const item of items) {
        const alias = kid(item, 'as_table_alias');
        const aliasId = alias ? idName(kid(kid(alias, 'table_alias'), 'id')) : null;
        const thw = kid(item, 'table_name_with_hint');
        if (thw) {
            const tn = kid(thw, 'table_name');
            const name = lastId(tn);
            const cols = tableColumns(tn, cat, outer, report);
            sources.push({ alias: aliasId || name, table: name, columns: cols });
            continue;
        }
        const dt = kid(item, 'derived_table');
        if (dt) {
            const cal = kid(item, 'column_alias_list');
            const cols = cal ? find(cal, 'column_alias').map(aliasName) : outputColumns(dt, outer, cat);
            sources.push({ alias: aliasId, table: null, columns: cols ? new Map(cols.filter(Boolean).map(c => [c, {}])) : null });
            continue;
        }
        if (item.getChild(0) && isTerminal(item.getChild(0)) && item.getChild(0).symbol.type === L.LOCAL_ID) {
            const v = lookupVariableTable(item.getChild(0).text.toLowerCase(), outer);
            sources.push({ alias: aliasId || item.getChild(0).text.toLowerCase(), table: null, columns: v });
            continue;
        }
        sources.push({ alias: aliasId, table: null, columns: null });   // a function, a rowset
    }
    return sources;
}

function lookupVariableTable(name, outer) {
    for (const level of outer)
        for (const s of level)
            if (s.variable === name)
                return s.columns;
    return null;
}

// Columns of a named table: the catalogue, the CTEs and temporary tables of
// the body, a trigger's inserted/deleted. Reports a name found nowhere.
function tableColumns(tn, cat, outer, report) {
    const parts = ids(tn);
    const name = parts[parts.length - 1];
    const schema = parts.length > 1 ? parts[parts.length - 2] : 'dbo';
    if (schema === 'sys' || schema === 'information_schema' || name.startsWith('#'))
        return lookupLocal(name, outer);
    for (const level of outer)
        for (const s of level)
            if (s.cte === name || (s.pseudo && s.alias === name))
                return s.columns;
    if (cat.tables.has(name))
        return cat.tables.get(name);
    if (cat.views.has(name))
        return cat.views.get(name);
    if (report)
        report(tn, `table or view '${parts.join('.')}' is not defined`);
    return null;
}

function lookupLocal(name, outer) {
    for (const level of outer)
        for (const s of level)
            if (s.temp === name)
                return s.columns;
    return null;
}

// Walks a body (view, procedure, trigger, command text), checking each name.
function checkBody(body, cat, base, report) {
    // Statement-level names: CTEs, temporary tables and table variables.
    const locals = [];
    for (const cte of find(body, 'common_table_expression')) {
        const list = kid(cte, 'column_name_list');
        const cols = list ? ids(list) : outputColumns(kid(cte, 'select_statement'), [base], cat);
        locals.push({ cte: idName(kid(cte, 'id')), columns: cols ? new Map(cols.filter(Boolean).map(c => [c, {}])) : null });
    }
    for (const t of find(body, 'create_table')) {
        const name = lastId(kid(t, 'table_name'));
        if (name.startsWith('#'))
            locals.push({ temp: name, columns: columnsOfDefinition(t) });
    }
    for (const d of find(body, 'declare_statement')) {
        const ttd = kid(d, 'table_type_definition');
        if (ttd)
            locals.push({ variable: d.getChild(1).text.toLowerCase(), columns: columnsOfDefinition(ttd) });
    }
    const top = [locals, base];
    const memo = new Map();
    visit(body);

    function scopeChain(n) {
        // Levels from the nearest scope outwards, each a list of sources.
        const levels = [];
        for (let p = n.parent; p; p = p.parent) {
            if (SCOPES.includes(rule(p)))
                levels.push(scopeSources(p));
            if (rule(p) === 'select_statement' && kid(p, 'order_by_clause') && isInside(n, kid(p, 'order_by_clause'))) {
                const spec = firstSpec(kid(p, 'query_expression'));
                if (spec) {
                    levels.push(scopeSources(spec));
                    const out = outputColumns(kid(p, 'query_expression'), top, cat);
                    levels.push([{ alias: null, columns: out ? new Map(out.filter(Boolean).map(c => [c, {}])) : null }]);
                }
            }
        }
        levels.push(...top);
        return levels;
    }

    function scopeSources(s) {
        if (memo.has(s))
            return memo.get(s);
        let list = sourcesOf(s, cat, scopeChainOfScope(s), memo.has('reported:' + s) ? null : report);
        memo.set('reported:' + s, true);
        if (rule(s) === 'update_statement' || rule(s) === 'delete_statement' || rule(s) === 'merge_statement') {
            const target = dmlTarget(s);
            if (target) {
                const name = lastId(target);
                const as = rule(s) === 'merge_statement' ? kid(s, 'as_table_alias') : null;
                const alias = as ? idName(kid(kid(as, 'table_alias'), 'id')) : name;
                if (!list.find(x => x.alias === alias))
                    list = [...list, { alias, table: name, columns: tableColumns(target, cat, scopeChainOfScope(s), report) }];
            }
        }
        memo.set(s, list);
        return list;
    }
    function scopeChainOfScope(s) {
        const levels = [];
        for (let p = s.parent; p; p = p.parent)
            if (SCOPES.includes(rule(p)))
                levels.push(memo.get(p) || []);
        levels.push(...top);
        return levels;
    }

    function visit(n) {
        for (const c of kids(n)) {
            if (isTerminal(c))
                continue;
            switch (rule(c)) {
            case 'query_specification':
            case 'update_statement':
            case 'delete_statement':
            case 'merge_statement':
                scopeSources(c);
                break;
            case 'merge_not_matched':
                checkMergeInsert(c);
                break;
            case 'full_column_name':
                checkColumn(c);
                break;
            case 'insert_statement':
                checkInsert(c);
                break;
            case 'execute_body':
                checkExecute(c, cat, report);
                break;
            case 'function_call':
                checkFunction(c);
                break;
            default:
                break;
            }
            if (rule(c) === 'update_elem' || rule(c) === 'update_elem_merge') {
                checkUpdateElem(c);
                for (const e of kidsOf(c, 'expression'))
                    visit(e);
                continue;
            }
            visit(c);
        }
    }

    function checkColumn(fc) {
        if (isDatePart(fc))
            return;
        const parts = ids(fc);
        const column = parts[parts.length - 1];
        const levels = scopeChain(fc);
        if (parts.length >= 2) {
            const qualifier = parts[parts.length - 2];
            for (const level of levels)
                for (const s of level)
                    if (s.alias === qualifier) {
                        if (s.columns && !s.columns.has(column))
                            report(fc, `column '${column}' is not in '${s.table || s.alias}'`);
                        return;
                    }
            report(fc, `'${qualifier}' names no table in scope (column '${parts.join('.')}')`);
            return;
        }
        for (const level of levels) {
            const named = level.filter(s => s.alias !== undefined || s.columns);
            if (named.some(s => s.columns === null && !s.cte && !s.temp && !s.variable))
                return;   // a source of unknown columns could hold it
            if (named.some(s => s.columns && !s.cte && !s.temp && !s.variable && s.columns.has(column)))
                return;
        }
        report(fc, `column '${column}' is in none of the tables in scope`);
    }

    function checkUpdateElem(e) {
        const fc = kid(e, 'full_column_name');
        if (!fc)
            return;
        const upd = ancestor(e, 'update_statement') || ancestor(e, 'merge_statement');
        const target = dmlTarget(upd);
        if (!target)
            return;
        const name = lastId(target);
        const sources = scopeSources(upd);
        const s = sources.find(x => x.table === name && x.columns) || sources.find(x => x.alias === name);
        const column = lastId(fc);
        if (s && s.columns && !s.columns.has(column))
            report(fc, `column '${column}' is not in '${s.table || name}'`);
    }

    function checkInsert(ins) {
        const obj = kid(ins, 'ddl_object');
        const ft = obj && kid(obj, 'full_table_name');
        if (!ft)
            return;
        const cols = tableColumns(ft, cat, top, report);
        const list = find(ins, 'insert_column_name_list', ['subquery', 'select_statement'])[0];
        if (!cols || !list)
            return;
        const names = kidsOf(list, 'insert_column_id').map(c => idName(kidsOf(c, 'id').slice(-1)[0]));
        for (let i = 0; i < names.length; ++i)
            if (!cols.has(names[i]))
                report(kidsOf(list, 'insert_column_id')[i], `column '${names[i]}' is not in '${lastId(ft)}'`);
        // VALUES rows give as many values as columns are named.
        for (const row of find(ins, 'expression_list', ['subquery', 'select_statement'])) {
            const n = kidsOf(row, 'expression').length;
            if (row.parent && rule(row.parent) === 'table_value_constructor' && n !== names.length)
                report(row, `${n} values for ${names.length} columns of '${lastId(ft)}'`);
        }
    }

    // MERGE ... WHEN NOT MATCHED THEN INSERT (columns): the target's columns.
    function checkMergeInsert(n) {
        const merge = ancestor(n, 'merge_statement');
        const target = dmlTarget(merge);
        const list = kid(n, 'column_name_list');
        const cols = target && list ? tableColumns(target, cat, top, null) : null;
        if (cols)
            for (const id of kidsOf(list, 'id'))
                if (!cols.has(idName(id)))
                    report(id, `column '${idName(id)}' is not in '${lastId(target)}'`);
    }

    function checkFunction(fc) {
        const sfn = find(fc, 'scalar_function_name', ['expression_list', 'expression'])[0];
        if (!sfn)
            return;
        const name = find(sfn, 'func_proc_name_server_database_schema')[0];
        if (!name)
            return;
        const parts = nameParts(name);
        // A schema-qualified call names a function of this database.
        if (parts.length >= 2 && parts[parts.length - 2] === 'dbo' && !cat.functions.has(parts[parts.length - 1]))
            report(fc, `function '${parts.join('.')}' is not defined`);
    }
}

// DATEADD(SECOND, ...) and its kin: the grammar reads the date part as a
// column; it is a keyword of the function.
const DATE_FUNCTIONS = ['dateadd', 'datediff', 'datediff_big', 'datepart', 'datename', 'datetrunc', 'date_bucket'];
function isDatePart(fc) {
    const e = fc.parent;
    const list = e && e.parent;
    const call = list && list.parent;
    if (!call || rule(e) !== 'expression' || rule(list) !== 'expression_list' || rule(call) !== 'function_call')
        return false;
    if (ids(fc).length !== 1 || kidsOf(list, 'expression')[0] !== e)
        return false;
    const name = find(call, 'func_proc_name_server_database_schema', ['expression_list'])[0];
    return !!name && DATE_FUNCTIONS.includes(nameParts(name).pop());
}

function dmlTarget(stmt) {
    if (!stmt)
        return null;
    const obj = rule(stmt) === 'delete_statement' ? kid(kid(stmt, 'delete_statement_from'), 'ddl_object')
                                                 : kid(stmt, 'ddl_object');   // UPDATE, MERGE
    return obj ? kid(obj, 'full_table_name') : null;
}

function ancestor(n, r) {
    for (let p = n.parent; p; p = p.parent)
        if (rule(p) === r)
            return p;
    return null;
}

function isInside(n, outer) {
    for (let p = n; p; p = p.parent)
        if (p === outer)
            return true;
    return false;
}

function executeArgs(body) {
    const args = [];
    const walk = a => {
        if (!a)
            return;
        for (const c of kids(a)) {
            if (rule(c) === 'execute_statement_arg_unnamed')
                args.push({ name: null, node: c });
            else if (rule(c) === 'execute_statement_arg_named')
                args.push({ name: c.getChild(0).text.slice(1).toLowerCase(), node: c });
            else if (rule(c) === 'execute_statement_arg')
                walk(c);
        }
    };
    walk(kid(body, 'execute_statement_arg'));
    return args;
}

function checkExecute(body, cat, report) {
    const name = kid(body, 'func_proc_name_server_database_schema');
    if (!name)
        return null;
    const parts = nameParts(name);
    const proc = parts[parts.length - 1];
    if (proc.startsWith('sp_') || proc.startsWith('xp_'))
        return null;
    const def = cat.procedures.get(proc);
    if (!def) {
        report(body, `procedure '${parts.join('.')}' is not defined`);
        return null;
    }
    const args = executeArgs(body);
    const positional = args.filter(a => !a.name).length;
    if (positional > def.params.length)
        report(body, `${positional} values for the ${def.params.length} parameters of '${proc}'`);
    for (const a of args)
        if (a.name && !def.params.some(p => p.name === a.name))
            report(a.node, `'${proc}' has no parameter @${a.name}`);
    const given = new Set(args.filter(a => a.name).map(a => a.name));
    def.params.forEach((p, i) => {
        if (i >= positional && !given.has(p.name) && !p.optional)
            report(body, `'${proc}' needs @${p.name}, which is not given`);
    });
    return { def, args };
}

function checkCatalogueScript(tree, cat, report) {
    for (const v of find(tree, 'create_view'))
        checkBody(kid(v, 'select_statement_standalone'), cat, [], report);
    for (const p of find(tree, 'create_or_alter_procedure')) {
        const params = kidsOf(p, 'procedure_param').map(pp => ({ variable: pp.getChild(0).text.toLowerCase(), columns: null }));
        checkBody(p, cat, params, report);
    }
    for (const f of find(tree, 'create_or_alter_function'))
        checkBody(f, cat, [], report);
    for (const tg of find(tree, 'create_or_alter_dml_trigger')) {
        const cols = tableColumns(kid(tg, 'table_name'), cat, [], report);
        checkBody(tg, cat, [{ alias: 'inserted', pseudo: true, columns: cols }, { alias: 'deleted', pseudo: true, columns: cols }], report);
    }
    for (const ix of find(tree, 'create_index')) {
        const tn = kid(ix, 'table_name');
        const cols = tableColumns(tn, cat, [], report);
        if (cols)
            for (const list of [...find(ix, 'column_name_list_with_order'), ...find(ix, 'column_name_list')])
                for (const id of find(list, 'id').filter(i => rule(i.parent) !== 'id'))
                    if (!cols.has(idName(id)) && !['asc', 'desc'].includes(idName(id)))
                        report(id, `column '${idName(id)}' is not in '${lastId(tn)}'`);
    }
    // Foreign keys: REFERENCES table (columns).
    for (const t of find(tree, 'create_table')) {
        const own = cat.tables.get(lastId(kid(t, 'table_name')));
        for (const c of [...find(t, 'table_constraint'), ...find(t, 'column_constraint')]) {
            if (!hasToken(c, L.REFERENCES))
                continue;
            const tn = kid(c, 'table_name');
            const cols = tableColumns(tn, cat, [], report);
            const lists = kidsOf(c, 'column_name_list');
            const theirs = lists[lists.length - 1];
            if (cols && theirs)
                for (const id of kidsOf(theirs, 'id'))
                    if (!cols.has(idName(id)))
                        report(id, `column '${idName(id)}' is not in '${lastId(tn)}'`);
            if (own && lists.length === 2)
                for (const id of kidsOf(lists[0], 'id'))
                    if (!own.has(idName(id)))
                        report(id, `column '${idName(id)}' is not in '${lastId(kid(t, 'table_name'))}'`);
        }
    }
}

// ------------------------------------------------------------- commands

const KEYWORDS = /^\s*(select|with|insert|update|delete|exec|execute|set|declare|if|begin)\b/i;

// The program's markers (':name' outside quotes) read as variables.
function markersAsVariables(text) {
    let out = '';
    let quoted = false;
    for (let i = 0; i < text.length; ++i) {
        const c = text[i];
        if (c === "'")
            quoted = !quoted;
        if (!quoted && c === ':' && /[A-Za-z_]/.test(text[i + 1] || ''))
            out += '@';
        else
            out += c;
    }
    return out;
}

// Whether a value bound as `bound` reaches a parameter of type `param` whole.
function converts(bound, param) {
    const integer = ['int', 'bigint', 'smallint', 'tinyint', 'bit'];
    const exact = ['decimal', 'numeric', 'money', 'smallmoney'];
    const approx = ['float', 'real'];
    const text = ['varchar', 'nvarchar', 'char', 'nchar', 'text', 'ntext'];
    const dates = ['datetime', 'date', 'smalldatetime', 'datetime2'];
    const b = param.base;
    switch (bound) {
    case 'Integer': return integer.includes(b) || exact.includes(b) || approx.includes(b) || text.includes(b);
    case 'Float':
    case 'Decimal': return exact.includes(b) || approx.includes(b);
    case 'String': return text.includes(b) || integer.includes(b) || exact.includes(b) || dates.includes(b);
    default: return false;
    }
}

function checkCommands(commands, cat) {
    const problems = [];
    for (const cmd of commands) {
        const say = msg => problems.push(`${cmd.nome}: ${msg}`);
        if (cmd.tipo === 'procedure') {
            // A component may name its procedure with blanks around it.
            const def = cat.procedures.get(cmd.procedimento.trim().toLowerCase());
            if (!def) {
                say(`procedure '${cmd.procedimento}' is not defined`);
                continue;
            }
            if (cmd.parametros.length !== def.params.length)
                say(`${cmd.parametros.length} parameters for the ${def.params.length} of '${cmd.procedimento}'`);
            cmd.parametros.forEach((p, i) => {
                const d = def.params[i];
                if (!d)
                    return;
                if (p.nome.toLowerCase().replace(/^@/, '') !== d.name)
                    say(`parameter ${i + 1} is '${p.nome}', '${cmd.procedimento}' has @${d.name} there`);
                if (!converts(p.tipo, d.type))
                    say(`@${d.name} is ${d.type.base}, bound as ${p.tipo}`);
                if (p.tipo === 'String' && d.type.size > 0 && p.tamanho > d.type.size)
                    say(`@${d.name} holds ${d.type.size} characters, the program sends up to ${p.tamanho}`);
            });
            continue;
        }
        let text = markersAsVariables(cmd.texto);
        if (!KEYWORDS.test(text))
            text = 'EXEC ' + text;   // "proc :a,:b" calls the procedure
        const { tree, errors } = parse(text, cmd.nome);
        for (const e of errors)
            say(`${e.line}:${e.col}: ${e.msg}`);
        if (errors.length)
            continue;
        const report = (node, msg) => say(`${where(node)}: ${msg}`);
        checkBody(tree, cat, [], report);
        // A procedure called with bound values (their count is checked with
        // the body): of types that convert.
        for (const body of find(tree, 'execute_body')) {
            const name = kid(body, 'func_proc_name_server_database_schema');
            const def = name && cat.procedures.get(nameParts(name).pop());
            if (!def)
                continue;
            const args = executeArgs(body);
            if (cmd.tipo !== 'cached')
                continue;   // a direct statement's values are typed where they are bound
            args.forEach((a, i) => {
                const m = /^@(\w+)$/.exec(a.node.text.trim());
                const d = def.params[i];
                if (!m || !d)
                    return;
                const bound = cmd.parametros.find(p => p.nome.toLowerCase() === m[1].toLowerCase());
                if (bound && !converts(bound.tipo, d.type))
                    say(`@${d.name} is ${d.type.base}, bound as ${bound.tipo}`);
            });
        }
    }
    return problems;
}

// ------------------------------------------------------------- main

function checkAll(files, commands) {
    const result = { sintaxe: {}, referencias: [], comandos: [], catalogo: {} };
    const parsed = [];
    for (const f of files) {
        const { tree, errors, ruleNames: names } = parse(fs.readFileSync(f, 'utf8'), f);
        ruleNames = names;
        result.sintaxe[f] = errors.map(e => `${e.line}:${e.col}: ${e.msg}`);
        parsed.push({ file: f, tree });
    }
    // Catalogue scripts: the numbered files of the first folder named.
    const isCatalogue = f => /^\d/.test(path.basename(f)) && path.dirname(f) === path.dirname(files[0] || '');
    const cat = newCatalogue();
    const catalogueTrees = parsed.filter(p => isCatalogue(p.file));
    catalogue(catalogueTrees, cat);
    for (const p of catalogueTrees) {
        const report = (node, msg) => result.referencias.push(`${path.basename(p.file)}:${where(node)}: ${msg}`);
        checkCatalogueScript(p.tree, cat, report);
    }
    if (commands)
        result.comandos = checkCommands(commands, cat);
    result.catalogo = { tabelas: cat.tables.size, visoes: cat.views.size, procedimentos: cat.procedures.size };
    result.definicoes = definitions(cat);
    return result;
}

// The catalogue as the dialect comparison reads it: lower-case names, each
// object's columns or parameters in order, as written names beside.
function definitions(cat) {
    const obj = m => Object.fromEntries([...m]);
    const tables = obj([...cat.tables].map(([k, cols]) => [k, [...cols.keys()]]));
    const views = obj([...(cat.viewColumns || new Map())].map(([k, cols]) => [k, cols ? cols.map(c => c || '?') : ['?']]));
    const procedures = obj([...cat.procedures].map(([k, d]) => [k, {
        parametros: d.params.map(p => ({ nome: p.name, tipo: p.type.base, tamanho: p.type.size })),
        nocount: d.nocount,
    }]));
    return { tabelas: tables, visoes: views, procedimentos: procedures, funcoes: [...cat.functions].sort(),
             indices: cat.indexes, nomes: obj(cat.written) };
}

// --casos DIR...: each folder checked on its own (its *.sql files in name
// order, its comandos.json when present); { "<DIR>": result, ... }.
function main(argv) {
    if (argv[0] === '--casos') {
        const out = {};
        for (const dir of argv.slice(1)) {
            const files = fs.readdirSync(dir).filter(f => f.endsWith('.sql')).sort().map(f => path.join(dir, f));
            const cmds = path.join(dir, 'comandos.json');
            out[dir] = checkAll(files, fs.existsSync(cmds) ? JSON.parse(fs.readFileSync(cmds, 'utf8')) : null);
        }
        process.stdout.write(JSON.stringify(out, null, 1) + '\n');
        return;
    }
    let commandsFile = null;
    const files = [];
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === '--comandos')
            commandsFile = argv[++i];
        else
            files.push(argv[i]);
    }
    const result = checkAll(files, commandsFile ? JSON.parse(fs.readFileSync(commandsFile, 'utf8')) : null);
    process.stdout.write(JSON.stringify(result, null, 1) + '\n');
}

main(process.argv.slice(2));
