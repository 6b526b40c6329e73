#!/usr/bin/env python3
"""Writes db/demo/01_demo.sql, the demo data of a new embedded database.

A fictional pair of towns with their neighbourhoods, streets, routes and
fares, clients, couriers, radios, orders, rentals, courier movements and cash
entries. Dates are computed by SQLite relative to the day the database is
created, so the demo is always current: the last weeks of history and some
activity today (8 radios out now).

Deterministic: the same script writes the same file. Run it after changing
it and commit both; the build only uses the .sql file.

    python3 db/demo/gera_demo.py
"""

import os
import random

rnd = random.Random(20240917)
out = []


def q(s):
    return "NULL" if s is None else "'" + str(s).replace("'", "''") + "'"


def money(v):
    return "%.2f" % v


def when(days_ago, seconds):
    """A moment `days_ago` days before today at `seconds` after midnight."""
    return "datetime(date('now','localtime'), '-%d days', '+%d seconds')" % (days_ago, seconds)


def today_minutes_ago(minutes):
    """A moment today, `minutes` before now (never before today's midnight)."""
    return ("max(datetime('now','localtime','-%d minutes'), date('now','localtime') || ' 00:00:00')"
            % minutes)


def insert(table, columns, rows, chunk=200):
    for i in range(0, len(rows), chunk):
        part = rows[i:i + chunk]
        out.append("INSERT INTO %s (%s) VALUES" % (table, ", ".join(columns)))
        lines = ["    (" + ", ".join(r) + ")" for r in part]
        out.append(",\n".join(lines) + ";")
    out.append("")


out.append("-- Demo data of a new embedded database. Written by gera_demo.py: change")
out.append("-- the script and run it again rather than editing this file.")
out.append("")

# Users (user 1 comes from 04_reference.sql). Every new embedded database
# gets these rows, so none has a password: the first start makes the first
# manager, who then gives the operators theirs in the user registry.
insert("usuario", ["id_usuario", "nm_usuario", "login"],
       [["2", q("ANA PAULA"), q("ana")], ["3", q("RICARDO"), q("ricardo")]])

# Towns and neighbourhoods.
cidades = [(1, "VALE SERENO", "MG"), (2, "SANTA CLARA DO NORTE", "MG")]
insert("cidade", ["id_cidade", "cidade", "uf"], [[str(i), q(n), q(u)] for i, n, u in cidades])

bairros_1 = [
    "CENTRO", "JARDIM DAS ACÁCIAS", "VILA NOVA", "SÃO JOSÉ", "BOA VISTA", "SANTA TEREZINHA",
    "PARQUE DOS IPÊS", "JARDIM AMÉRICA", "VILA OPERÁRIA", "BELA VISTA", "SÃO CRISTÓVÃO",
    "NOSSA SENHORA APARECIDA", "ALTO DA SERRA", "JARDIM PRIMAVERA", "PORTAL DO SOL",
    "RECANTO VERDE", "COHAB", "DISTRITO INDUSTRIAL", "SANTA CRUZ", "SÃO FRANCISCO",
    "JARDIM ELDORADO", "VILA ESPERANÇA", "PARQUE IMPERIAL", "MORADA DO SOL",
    "JARDIM CONTINENTAL", "SANTO ANTÔNIO", "ESTAÇÃO", "VILA RICA", "JARDIM SOBERANO",
    "RESIDENCIAL DAS PALMEIRAS", "CHÁCARA SÃO PEDRO", "LAGOA AZUL", "PLANALTO",
    "VILA DOS PESCADORES", "CAMPO ALEGRE", "JARDIM TROPICAL", "MONTE CASTELO",
    "NOVO HORIZONTE", "GRAÇAS", "ALTO DO CRUZEIRO",
]
bairros_2 = [
    "MATRIZ", "RIO ACIMA", "PONTE ALTA", "SERRINHA", "VÁRZEA", "CAPELA", "ALVORADA",
    "SÃO LUCAS", "JARDIM DO LAGO", "VILA IZABEL", "BOM JESUS", "PEDREIRA", "CANAÃ",
    "VILA PROGRESSO", "SANTA LÚCIA", "PARAÍSO", "OLARIA", "RETIRO", "FAZENDINHA", "ENCOSTA",
]
bairros = []   # (id, name, city, position along the town, stand)
for i, n in enumerate(bairros_1):
    bairros.append((i + 1, n, 1, i, "PONTO %d" % (1 + i // 5)))
for i, n in enumerate(bairros_2):
    bairros.append((len(bairros_1) + i + 1, n, 2, i, "PONTO %d" % (9 + i // 5)))
insert("bairro", ["id_bairro", "bairro", "id_cidade", "ponto"],
       [[str(b[0]), q(b[1]), str(b[2]), q(b[4])] for b in bairros])

# Phone categories.
cat_tel = ["RESIDENCIAL", "COMERCIAL", "CELULAR", "EMPRESA CONVENIADA", "TELEFONE PÚBLICO"]
insert("categoria_telefone", ["id_categoria", "categoria_telefone"],
       [[str(i + 1), q(n)] for i, n in enumerate(cat_tel)])

# Fare categories and routes: every pair of neighbourhoods of one town, the
# category by how far apart they lie.
cat_valor = [(1, "CURTA", 7.00, 9.00), (2, "MÉDIA", 10.00, 12.50), (3, "LONGA", 14.00, 17.00),
             (4, "MUITO LONGA", 18.00, 22.00), (5, "ESPECIAL", 25.00, 30.00)]
insert("categoria_valor", ["id_categoria_valor", "descricao", "valorDia", "valorNoite"],
       [[str(i), q(d), money(a), money(b)] for i, d, a, b in cat_valor])


def categoria(o, d):
    dist = abs(o[3] - d[3])
    if dist <= 2:
        return 1
    if dist <= 8:
        return 2
    if dist <= 16:
        return 3
    if dist <= 26:
        return 4
    return 5


rotas = {}
rows = []
for o in bairros:
    for d in bairros:
        if o[2] != d[2]:
            continue
        rid = len(rows) + 1
        c = categoria(o, d)
        rotas[(o[0], d[0])] = (rid, c)
        rows.append([str(rid), q(o[1] + "/" + d[1]), str(o[0]), str(d[0]), str(c), "1",
                     when(400, 8 * 3600)])
insert("trajeto2009", ["id_trajeto", "trajeto", "id_bairro_origem", "id_bairro_destino",
                       "id_categoria_valor", "id_usuario", "datacad"], rows)

# Streets.
tipos = ["Rua"] * 6 + ["Avenida"] * 2 + ["Travessa", "Alameda", "Praça"]
nomes_rua = [
    "das Acácias", "dos Ipês", "das Orquídeas", "das Margaridas", "dos Girassóis", "das Hortênsias",
    "dos Jacarandás", "das Palmeiras", "dos Cedros", "das Mangueiras", "dos Pinheiros", "das Violetas",
    "Sete de Setembro", "Quinze de Novembro", "Tiradentes", "Marechal Deodoro", "Floriano Peixoto",
    "Barão do Rio Branco", "Santos Dumont", "Dom Pedro II", "Princesa Isabel", "José Bonifácio",
    "Castro Alves", "Machado de Assis", "Carlos Gomes", "Rui Barbosa", "Olavo Bilac", "Cecília Meireles",
    "Padre Anchieta", "São Sebastião", "Santa Rita", "São Benedito", "Nossa Senhora do Carmo",
    "dos Andradas", "dos Tropeiros", "dos Ferroviários", "dos Professores", "das Flores",
    "da Liberdade", "da Saudade", "do Comércio", "da Independência", "da Paz", "da Esperança",
    "Beira Rio", "do Contorno", "das Bandeiras", "dos Expedicionários", "João Pessoa", "Getúlio Vargas",
    "Coronel Joaquim Alves", "Doutor Antônio Lemos", "Professora Maria Augusta", "Capitão Firmino",
    "Major Quintino", "Frei Caneca", "Bento Gonçalves", "Anita Garibaldi", "Monteiro Lobato",
    "Vinícius de Moraes", "Cândido Portinari", "Jorge Amado", "Tomé de Souza", "Duque de Caxias",
]
ruas = []   # (id, type, name, bairro, bairro_fim, city, cep)
vistos = set()
while len(ruas) < 400:
    b = rnd.choice(bairros)
    t = rnd.choice(tipos)
    n = rnd.choice(nomes_rua)
    if (n, b[0]) in vistos:
        continue
    vistos.add((n, b[0]))
    mesmos = [x for x in bairros if x[2] == b[2] and abs(x[3] - b[3]) <= 2]
    fim = rnd.choice(mesmos)
    cep = "%05d-%03d" % (37470 + b[2] * 10 + rnd.randint(0, 9), rnd.randint(0, 999))
    ruas.append((len(ruas) + 1, t, n, b[0], fim[0], b[2], cep))
rows = []
for r in ruas:
    ref = rnd.choice([None, None, None, "PRÓXIMO À PADARIA", "EM FRENTE À ESCOLA", "AO LADO DA IGREJA",
                      "PERTO DO POSTO DE SAÚDE", "ATRÁS DO MERCADO"])
    antiga = rnd.choice(["", "", "", "ANTIGA RUA %d" % rnd.randint(1, 40)])
    rows.append([str(r[0]), q(r[1]), q(r[2]), str(r[3]), str(r[4]), str(r[5]), q(r[6]), q(antiga),
                 q(ref or ""), "1", when(rnd.randint(200, 400), rnd.randint(8, 18) * 3600)])
insert("logradouro", ["id_logradouro", "logradouro", "nome_logradouro", "id_bairro", "id_bairro_fim",
                      "id_cidade", "cep", "antiga", "referencia", "id_usuario", "datacad"], rows)

# Clients with 8-digit phones.
nomes = ["JOÃO", "JOSÉ", "MARIA", "ANA", "ANTÔNIO", "FRANCISCO", "CARLOS", "PAULO", "PEDRO", "LUCAS",
         "LUÍZA", "MÁRCIA", "FERNANDA", "PATRÍCIA", "ALINE", "SEBASTIÃO", "CONCEIÇÃO", "RAIMUNDO",
         "TEREZA", "JÚLIA", "RAFAEL", "BRUNO", "GABRIELA", "LETÍCIA", "SÉRGIO", "ÂNGELA", "VÂNIA",
         "ROBERTO", "MARCOS", "EDUARDA", "HELENA", "IRACEMA", "OTÁVIO", "CLÁUDIO", "DÉBORA"]
sobrenomes = ["DA SILVA", "DOS SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES",
              "PEREIRA", "LIMA", "GOMES", "RIBEIRO", "CARVALHO", "ARAÚJO", "MARTINS", "ROCHA",
              "BARBOSA", "CONCEIÇÃO", "GONÇALVES", "MOREIRA", "FALCÃO", "SIQUEIRA", "BRANDÃO"]
empresas = ["PADARIA PÃO QUENTE", "FARMÁCIA SÃO JOSÉ", "MERCADO BOM PREÇO", "AUTO PEÇAS SERENO",
            "CLÍNICA VIDA", "PIZZARIA DA PRAÇA", "LOJA CENTRAL", "RESTAURANTE SABOR MINEIRO",
            "ESCRITÓRIO CONTÁBIL ÁGUIA", "AÇOUGUE BOI GORDO"]
clientes = []   # (id, phone, name, street, number, category, bairro, city)
fones = set()
while len(clientes) < 200:
    cat = rnd.choices([1, 2, 3, 4, 5], weights=[50, 15, 30, 4, 1])[0]
    # Landlines have eight digits; mobiles nine, beginning with 9 (drawn as
    # 9 before eight digits, so the rest of the demo stays the same).
    fone = rnd.randint(30000000, 39999999) if cat != 3 else 900000000 + rnd.randint(91000000, 99999999)
    if fone in fones:
        continue
    fones.add(fone)
    if cat in (2, 4) and rnd.random() < 0.6:
        nome = rnd.choice(empresas)
    else:
        nome = rnd.choice(nomes) + " " + rnd.choice(sobrenomes)
    r = rnd.choice(ruas)
    clientes.append((len(clientes) + 1, fone, nome, r, str(rnd.randint(1, 2500)), cat, r[3], r[5]))
rows = []
for c in clientes:
    comp = rnd.choice(["", "", "", "CASA 2", "APTO 101", "APTO 302", "FUNDOS", "LOJA 1", "BLOCO B"])
    dias = 365 - (c[0] - 1) * 365 // 200   # the newest clients registered most recently
    rows.append([str(c[0]), str(c[1]), q(c[2]), str(c[3][0]), q(c[4]), q(comp), q(""), str(c[6]),
                 str(c[7]), q("MG"), q(c[3][6]), str(c[5]), q(""), str(rnd.choice([1, 1, 1, 2, 3])),
                 when(dias, rnd.randint(7 * 3600, 22 * 3600))])
insert("cliente", ["id_cliente", "telefone", "nome", "id_logradouro", "numero", "complemento", "antiga",
                   "id_bairro", "id_cidade", "uf", "cep", "id_categoria", "referencia", "id_usuario",
                   "datacad"], rows)

# Couriers, their daily-fare categories and the radios.
insert("tb_categoria_diaria", ["id_categoria_diaria", "ds_categoria_diaria", "vl_categoria"],
       [["1", q("DIÁRIA NORMAL"), "15.00"], ["2", q("DIÁRIA REDUZIDA"), "10.00"], ["3", q("ISENTO"), "0.00"]])
motoqueiros = []   # (matricula, name, category, limit, left_days_ago)
apelidos = ["JOÃO", "ZÉ", "TIÃO", "CARLÃO", "BETO", "MARCÃO", "JUNINHO", "PAULINHO", "RAFA", "DUDU",
            "ANDRÉ", "FÁBIO", "CÉSAR", "VALTER", "NENÊ", "LÉO", "TONINHO", "GUGA", "JAIR", "ROGÉRIO",
            "MÁRIO", "HÉLIO", "RENÊ", "BIRA", "DIDI", "NINO", "TATÁ", "GIL", "ÍTALO", "OTÁVIO"]
for i in range(30):
    mat = 1001 + i
    nome = apelidos[i] + " " + rnd.choice(sobrenomes)
    cat = 3 if i in (4, 17) else (2 if i % 7 == 3 else 1)
    limite = rnd.choice([20, 20, 25, 30, 40, 50])
    saiu = rnd.randint(20, 200) if i in (9, 14, 23, 28) else None
    motoqueiros.append((mat, nome, cat, limite, saiu))
rows = []
for m in motoqueiros:
    fone = "9%07d" % rnd.randint(1000000, 9999999)
    rows.append([str(m[0]), q(m[1]), q(fone), str(m[2]), money(m[3]), when(rnd.randint(300, 900), 9 * 3600),
                 when(m[4], 18 * 3600) if m[4] else "NULL", "1"])
insert("tb_motoqueiro", ["nr_matricula", "nome", "telefone", "id_categoria_diaria", "vl_limite_debito",
                         "dt_entrada", "dt_saida", "id_usuario"], rows)
valor_categoria = {1: 15.0, 2: 10.0, 3: 0.0}

radios = []
for cd in range(1, 41):
    status = 3 if cd in (17, 33) else 1
    radios.append((cd, "MT%06d" % rnd.randint(100000, 999999), status))

# Rentals day by day over the last 28 days (each returned the same evening),
# then today's: some returned already, 8 still out.
ativos = [m for m in motoqueiros if m[4] is None]
livres = [r[0] for r in radios if r[2] == 1]
locacoes = []    # (id, matricula, radio, category, price, paid, rent_sql, return_sql, paid_back, user)
movimentos = []  # (matricula, id_locacao, credit, value, type, when_sql, user)
caixa = []       # (value, matricula, when_sql, user)


def aluga(m, radio, rent_sql, return_sql, user):
    lid = len(locacoes) + 1
    preco = valor_categoria[m[2]]
    pago = rnd.choice([0, 0, 5, 10, 15]) if preco > 0 else 0
    devolvido = None if return_sql is None else rnd.choice([0, 5, 10, 15, 20])
    locacoes.append((lid, m[0], radio, m[2], preco, pago, rent_sql, return_sql, devolvido, user))
    if preco > 0:
        movimentos.append((m[0], lid, 0, preco, 3, rent_sql, user))
        if pago > 0:
            movimentos.append((m[0], lid, 1, pago, 2, rent_sql, user))
    else:
        movimentos.append((m[0], lid, 1, pago, 1, rent_sql, user))
    if pago > 0:
        caixa.append((pago, m[0], rent_sql, user))
    if return_sql is not None:
        movimentos.append((m[0], lid, 1, devolvido, 1, return_sql, user))
        if devolvido > 0:
            caixa.append((devolvido, m[0], return_sql, user))


for dias in range(28, 0, -1):
    turno = rnd.sample(ativos, rnd.randint(10, 16))
    radios_dia = rnd.sample(livres, len(turno))
    for m, radio in zip(turno, radios_dia):
        saida = rnd.randint(6 * 3600, 10 * 3600)
        volta = rnd.randint(17 * 3600, 23 * 3600)
        aluga(m, radio, when(dias, saida), when(dias, volta), rnd.choice([1, 1, 2, 3]))

turno = rnd.sample(ativos, 11)
radios_dia = rnd.sample(livres, len(turno))
for k, (m, radio) in enumerate(zip(turno, radios_dia)):
    saida = today_minutes_ago(240 - k * 15)
    volta = today_minutes_ago(30 - k * 5) if k < 3 else None
    aluga(m, radio, saida, volta, 1)

rows = []
for cd, serial, status in radios:
    aberta = any(l[2] == cd and l[7] is None for l in locacoes)
    rows.append([str(cd), q(serial), q("RÁDIO PORTÁTIL UHF"), str(2 if aberta else status),
                 when(700, 10 * 3600)])
insert("tb_radio", ["cd_radio", "nr_serial", "ds_modelo", "id_status", "dt_cadastro"], rows)

rows = []
for l in locacoes:
    aberta = l[7] is None
    rows.append([str(l[0]), str(l[1]), str(l[2]), "1", str(l[3]), money(l[4]), money(l[5]), l[6], str(l[9]),
                 "2" if aberta else "5", "NULL" if aberta else l[7],
                 "NULL" if aberta else money(l[8]), "NULL" if aberta else str(l[9])])
insert("tb_locacao_radio", ["id_locacao", "nr_matricula", "cd_radio", "id_tipo_locacao", "id_categoria_diaria",
                            "vl_locacao", "vl_pagamento", "dt_locacao", "id_usuario", "id_status",
                            "dt_devolucao", "vl_pagamento_devolucao", "id_usuario_devolucao"], rows)

insert("tb_movimento_motoqueiro", ["nr_matricula", "id_locacao", "fl_credito", "vl_movimento",
                                   "id_tipo_movimento", "dt_lancamento", "id_usuario"],
       [[str(a), str(b), str(c), money(d), str(e), f, str(g)] for a, b, c, d, e, f, g in movimentos])

insert("tb_lancamento_caixa", ["id_caixa", "id_tipo_lancamento", "vl_lancamento", "nr_matricula",
                               "dt_lancamento", "id_usuario"],
       [["15", "1", money(v), str(m), w, str(u)] for v, m, w, u in caixa])

# Orders over the last 30 days, more of them for some clients, a few today.
habituais = rnd.sample(clientes, 40)
pedidos = []
for dias in range(30, -1, -1):
    n = rnd.randint(30, 60) if dias > 0 else 25
    for k in range(n):
        c = rnd.choice(habituais) if rnd.random() < 0.5 else rnd.choice(clientes)
        origem = c[6]
        destinos = [b for b in bairros if b[2] == c[7]]
        d = rnd.choice(destinos)
        rid, cat = rotas[(origem, d[0])]
        noite = rnd.random() < 0.3
        valor = cat_valor[cat - 1][3 if noite else 2]
        moto = str(rnd.choice(ativos)[0])
        if dias == 0:
            ordem = -(300 - k * 11) * 60
            momento = today_minutes_ago(300 - k * 11)
        else:
            ordem = rnd.randint(6 * 3600, 23 * 3600 + 3000)
            momento = when(dias, ordem)
        obs = rnd.choice(["", "", "", "", "LEVAR TROCO PARA 50", "ENTREGA DE DOCUMENTOS",
                          "CLIENTE AGUARDA NA PORTARIA", "BUSCAR ENCOMENDA", "PAGAMENTO NA ENTREGA"])
        solicitante = c[2].split(" ")[0] if rnd.random() < 0.8 else rnd.choice(nomes)
        pedidos.append((c, rid, d[0], valor, moto, momento, obs, solicitante, dias, ordem))
# Orders go in time order, so that the newest order has the highest id.
pedidos.sort(key=lambda p: (-p[8], p[9]))
rows = []
for c, rid, dest, valor, moto, momento, obs, solicitante, dias, ordem in pedidos:
    rows.append([str(c[1]), q(solicitante), str(c[3][0]), q(c[4]), q(""), q(""), str(c[6]), str(dest),
                 str(rid), money(valor), q(moto), str(c[5]), str(rnd.choice([1, 1, 1, 2, 3])), q(obs), momento])
insert("pedido", ["telefone", "solicitante", "id_logradouro", "numero", "complemento", "antiga", "id_bairro",
                  "id_destino", "id_trajeto", "valor", "id_motoqueiro", "id_categoria", "id_usuario", "obs",
                  "data"], rows)

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "01_demo.sql"), "w", encoding="utf-8") as f:
    f.write("\n".join(out))
