-- Procedures of the server database. The same procedures, with the same
-- parameters in the same order, as db/sqlite/procedures/*.sql; the comment
-- above each says what it does. What several procedures share is an inline
-- function here (dbo.fn_*), a file of db/sqlite/procedures/shared there, of
-- the same name and columns. Every procedure starts with SET NOCOUNT ON
-- (row counts would reach the program as results); a key made here comes
-- back as a column of the rows the procedure selects.
--
-- Dates arrive as 'yyyy/mm/dd hh:mm:ss'; a range includes its whole last
-- second (datetime keeps fractions of a second).
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
GO

-- ---------------------------------------------------------------- reads

-- The street list: RuaBairro ("Rua das Flores - Centro") is the pick-list
-- text; sorted by it, so that a text that begins another is found first.
CREATE OR ALTER PROCEDURE dbo.Proc_ConsultaLogradouro
AS
BEGIN
    SET NOCOUNT ON;
    SELECT LTRIM(RTRIM(LTRIM(RTRIM(l.logradouro)) + N' ' + l.nome_logradouro)) + N' - ' + ISNULL(b.bairro, N'') AS RuaBairro,
           l.nome_logradouro AS Nome_logradouro,
           l.logradouro      AS LOGRADOURO,
           l.id_logradouro   AS id_logradouro,
           l.id_bairro       AS id_bairro,
           COALESCE(l.id_cidade, b.id_cidade) AS id_cidade,
           b.bairro          AS bairro,
           ci.cidade         AS Cidade,
           l.cep             AS cep,
           ci.uf             AS uf,
           l.referencia      AS referencia,
           l.antiga          AS antiga,
           l.id_bairro_fim   AS id_bairro_fim,
           bf.bairro         AS bairro_fim
      FROM dbo.logradouro l
      LEFT JOIN dbo.bairro b  ON b.id_bairro = l.id_bairro
      LEFT JOIN dbo.bairro bf ON bf.id_bairro = l.id_bairro_fim
      LEFT JOIN dbo.cidade ci ON ci.id_cidade = COALESCE(l.id_cidade, b.id_cidade)
     ORDER BY RuaBairro, l.id_logradouro;
END;
GO

-- Radios out with couriers (open rentals), by radio number. RadioMoto is the
-- radio board's line: "012 - 1001 JOAO DA SILVA".
CREATE OR ALTER PROCEDURE dbo.prs_radio_locado
AS
BEGIN
    SET NOCOUNT ON;
    SELECT RIGHT(N'000' + CAST(r.cd_radio AS nvarchar(10)), 3) + N' - '
           + RIGHT(N'0000' + CAST(r.nr_matricula AS nvarchar(10)), 4) + N' ' + m.nome AS RadioMoto,
           r.nr_matricula AS nr_matricula,
           r.cd_radio     AS cd_radio,
           r.id_locacao   AS id_locacao,
           r.dt_locacao   AS dt_locacao
      FROM dbo.tb_locacao_radio r
      JOIN dbo.tb_motoqueiro m ON m.nr_matricula = r.nr_matricula
     WHERE r.dt_devolucao IS NULL
     ORDER BY r.cd_radio;
END;
GO

-- A courier's balance: credits minus debits of the courier account, as the
-- movements' trigger keeps it in tb_motoqueiro.vl_saldo. Always one row (0
-- for a registration number that names no courier).
CREATE OR ALTER PROCEDURE dbo.PRC_SALDO_MOTOQUEIRO
    @aSaldo int
AS
BEGIN
    SET NOCOUNT ON;
    SELECT @aSaldo AS nr_matricula,
           CAST(ISNULL((SELECT vl_saldo FROM dbo.tb_motoqueiro WHERE nr_matricula = @aSaldo), 0) AS decimal(32,2)) AS Vl_Saldo;
END;
GO

-- The courier's next debit limit. Rule: a courier earns R$ 20,00 of limit to
-- start with and R$ 5,00 more for every 10 rentals returned, up to R$ 100,00;
-- a limit already above that (set by hand) is kept, never lowered.
--   vl_limite_debito           the present limit
--   vl_atualiza_limite_debito  what the rule adds to it (0 when nothing)
--   novo_limite                the limit after the rule
-- No row for a registration number that names no courier.
CREATE OR ALTER PROCEDURE dbo.Proc_atualiza_limite_motoqueiro
    @aMotoqueiro int
AS
BEGIN
    SET NOCOUNT ON;
    SELECT x.nr_matricula,
           x.vl_limite_debito,
           CAST(x.novo_limite - x.vl_limite_debito AS decimal(12,2)) AS vl_atualiza_limite_debito,
           x.novo_limite
      FROM (SELECT m.nr_matricula,
                   m.vl_limite_debito,
                   CAST(CASE WHEN m.vl_limite_debito > r.pela_regra THEN m.vl_limite_debito
                             ELSE r.pela_regra END AS decimal(13,2)) AS novo_limite
              FROM dbo.tb_motoqueiro m
             CROSS APPLY (SELECT CASE WHEN 20.0 + 5.0 * (COUNT(*) / 10) > 100.0 THEN 100.0
                                      ELSE 20.0 + 5.0 * (COUNT(*) / 10) END AS pela_regra
                            FROM dbo.tb_locacao_radio lr
                           WHERE lr.nr_matricula = m.nr_matricula
                             AND lr.dt_devolucao IS NOT NULL) r
             WHERE m.nr_matricula = @aMotoqueiro) x;
END;
GO

-- Number of rentals of a courier between two moments, both included.
CREATE OR ALTER PROCEDURE dbo.proc_Total_locacao_motoqueiro_mes
    @moto int,
    @DataI nvarchar(30),
    @dataF nvarchar(30)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @ini datetime = TRY_CONVERT(datetime, REPLACE(@DataI, N'/', N'-'), 120);
    DECLARE @fim datetime = DATEADD(SECOND, 1, TRY_CONVERT(datetime, REPLACE(@dataF, N'/', N'-'), 120));
    SELECT COUNT(*) AS total
      FROM dbo.tb_locacao_radio
     WHERE nr_matricula = @moto
       AND dt_locacao >= @ini
       AND dt_locacao < @fim
       AND dt_cancelamento IS NULL;
END;
GO

-- Number of rentals of a courier, ever; a cancelled rental does not count.
CREATE OR ALTER PROCEDURE dbo.proc_Total_locacao_motoqueiro
    @aMoto int
AS
BEGIN
    SET NOCOUNT ON;
    SELECT COUNT(*) AS total
      FROM dbo.tb_locacao_radio
     WHERE nr_matricula = @aMoto
       AND dt_cancelamento IS NULL;
END;
GO

-- The courier's open rental, for the return window.
CREATE OR ALTER PROCEDURE dbo.proc_consulta_devolucao_radio
    @aMatricula int
AS
BEGIN
    SET NOCOUNT ON;
    SELECT m.nome                AS nm_motoqueiro,
           r.cd_radio            AS cd_radio,
           rd.nr_serial          AS NR_SERIAL,
           ISNULL(cd.ds_categoria_diaria, N'') AS Categoria_diaria,
           m.vl_limite_debito    AS vl_limite_debito,
           r.vl_locacao          AS valor_locacao,
           r.id_locacao          AS id_locacao,
           r.nr_matricula        AS nr_matricula,
           r.dt_locacao          AS dt_locacao
      FROM dbo.tb_locacao_radio r
      JOIN dbo.tb_motoqueiro m ON m.nr_matricula = r.nr_matricula
      JOIN dbo.tb_radio rd     ON rd.cd_radio = r.cd_radio
      LEFT JOIN dbo.tb_categoria_diaria cd ON cd.id_categoria_diaria = r.id_categoria_diaria
     WHERE r.nr_matricula = @aMatricula
       AND r.dt_devolucao IS NULL
     ORDER BY r.id_locacao DESC;
END;
GO

-- The courier's open rentals (none when the courier holds no radio).
CREATE OR ALTER PROCEDURE dbo.prs_verifica_radio_locado
    @Motoqueiro int
AS
BEGIN
    SET NOCOUNT ON;
    SELECT r.id_locacao   AS id_locacao,
           r.nr_matricula AS nr_matricula,
           r.cd_radio     AS cd_radio,
           r.dt_locacao   AS dt_locacao
      FROM dbo.tb_locacao_radio r
     WHERE r.nr_matricula = @Motoqueiro
       AND r.dt_devolucao IS NULL;
END;
GO

-- The radio's serial number when the radio exists, is not in repair or lost
-- (status 3, 4) and is not out with a courier; no row otherwise.
CREATE OR ALTER PROCEDURE dbo.PRC_SEL_RADIO_DISPONIVEL
    @aRadio int
AS
BEGIN
    SET NOCOUNT ON;
    SELECT rd.cd_radio  AS cd_radio,
           rd.nr_serial AS NR_SERIAL
      FROM dbo.tb_radio rd
     WHERE rd.cd_radio = @aRadio
       AND rd.id_status NOT IN (3, 4)
       AND NOT EXISTS (SELECT 1 FROM dbo.tb_locacao_radio r
                        WHERE r.cd_radio = rd.cd_radio AND r.dt_devolucao IS NULL);
END;
GO

-- Cash-book entries between two moments, both included, in time order, with
-- the running balance (money in minus money out) from the first entry.
CREATE OR ALTER PROCEDURE dbo.PRS_CONSULTA_CAIXA_RELATORIO
    @datainicial nvarchar(30),
    @datafinal nvarchar(30)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @ini datetime = TRY_CONVERT(datetime, REPLACE(@datainicial, N'/', N'-'), 120);
    DECLARE @fim datetime = DATEADD(SECOND, 1, TRY_CONVERT(datetime, REPLACE(@datafinal, N'/', N'-'), 120));
    SELECT CONVERT(nchar(5), l.dt_lancamento, 108) AS HORA,
           t.ds_tipo_lancamento  AS DS_TIPO_LANCAMENTO,
           l.vl_lancamento       AS VL_LANCAMENTO,
           l.nr_matricula        AS NR_MATRICULA,
           ISNULL(u.nm_usuario, N'') AS Nm_Usuario,
           CAST(CASE WHEN t.fl_receita = 0 THEN l.vl_lancamento ELSE 0 END AS decimal(12,2)) AS VL_DESPESA,
           CAST(CASE WHEN t.fl_receita = 1 THEN l.vl_lancamento ELSE 0 END AS decimal(12,2)) AS VL_RECEITA,
           CAST(SUM(CASE WHEN t.fl_receita = 1 THEN l.vl_lancamento ELSE -l.vl_lancamento END)
                OVER (ORDER BY l.dt_lancamento, l.id_lancamento ROWS UNBOUNDED PRECEDING) AS decimal(13,2)) AS VL_SALDO,
           t.fl_receita          AS Fl_Receita,
           l.id_lancamento       AS id_lancamento,
           l.id_caixa            AS id_caixa,
           l.dt_lancamento       AS dt_lancamento
      FROM dbo.tb_lancamento_caixa l
      JOIN dbo.tb_tipo_lancamento t ON t.id_tipo_lancamento = l.id_tipo_lancamento
      LEFT JOIN dbo.usuario u       ON u.id_usuario = l.id_usuario
     WHERE l.dt_lancamento >= @ini
       AND l.dt_lancamento < @fim
     ORDER BY l.dt_lancamento, l.id_lancamento;
END;
GO

-- The server's own date and time, the clock that stamps the entries
-- (GETDATE() defaults): the day of "today's" reports is the server's day,
-- not the workstation's.
CREATE OR ALTER PROCEDURE dbo.prs_data_servidor
AS
BEGIN
    SET NOCOUNT ON;
    SELECT GETDATE() AS DATA_SERVIDOR;
END;
GO

-- The courier's payments between two moments, both included: the credits of
-- the courier account with a value, in time order. The movements of a
-- cancelled rental and their counter-entries are left out: together they
-- come to nothing.
CREATE OR ALTER PROCEDURE dbo.proc_extrato_diaria
    @aMoto int,
    @aDataI nvarchar(30),
    @aDataF nvarchar(30)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @ini datetime = TRY_CONVERT(datetime, REPLACE(@aDataI, N'/', N'-'), 120);
    DECLARE @fim datetime = DATEADD(SECOND, 1, TRY_CONVERT(datetime, REPLACE(@aDataF, N'/', N'-'), 120));
    SELECT m.id_movimentacao AS ID_MOVIMENTACAO,
           m.dt_lancamento   AS DT_LANCAMENTO,
           m.vl_movimento    AS VL_LANCAMENTO,
           m.nr_matricula    AS NR_MATRICULA,
           u.nm_usuario      AS NM_FUNCIONARIO
      FROM dbo.tb_movimento_motoqueiro m
      LEFT JOIN dbo.usuario u ON u.id_usuario = m.id_usuario
     WHERE m.nr_matricula = @aMoto
       AND m.fl_credito = 1
       AND m.vl_movimento > 0
       AND m.dt_lancamento >= @ini
       AND m.dt_lancamento < @fim
       AND NOT EXISTS (SELECT 1 FROM dbo.tb_locacao_radio r
                        WHERE r.id_locacao = m.id_locacao AND r.dt_cancelamento IS NOT NULL)
     ORDER BY m.dt_lancamento, m.id_movimentacao;
END;
GO

-- ---------------------------------------------------------------- writes

-- Registers an order from the console. An id 0 means "not informed" and is
-- stored as null; an id that names nothing is refused. Returns ID_PEDIDO.
CREATE OR ALTER PROCEDURE dbo.pri_pedido_ins
    @PTELEFONE int,
    @pSOLICITANTE nvarchar(100),
    @pID_LOGRADOURO int,
    @pNUMERO nvarchar(20),
    @pCOMPLEMENTO nvarchar(30),
    @pANTIGA nvarchar(20),
    @pID_BAIRRO int,
    @pID_DESTINO int,
    @pID_TRAJETO int,
    @pVALOR decimal(9,2),
    @pID_MOTOQUEIRO nvarchar(4),
    @pID_CATEGORIA int,
    @pID_USUARIO int,
    @pOBS nvarchar(200)
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    IF ISNULL(@pID_LOGRADOURO, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM dbo.logradouro WHERE id_logradouro = @pID_LOGRADOURO)
        THROW 50001, N'Logradouro não cadastrado', 1;
    IF ISNULL(@pID_BAIRRO, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM dbo.bairro WHERE id_bairro = @pID_BAIRRO)
        THROW 50001, N'Bairro não cadastrado', 1;
    IF ISNULL(@pID_DESTINO, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM dbo.bairro WHERE id_bairro = @pID_DESTINO)
        THROW 50001, N'Bairro de destino não cadastrado', 1;
    IF ISNULL(@pID_TRAJETO, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM dbo.trajeto2009 WHERE id_trajeto = @pID_TRAJETO)
        THROW 50001, N'Trajeto não cadastrado', 1;
    IF ISNULL(@pID_CATEGORIA, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM dbo.categoria_telefone WHERE id_categoria = @pID_CATEGORIA)
        THROW 50001, N'Categoria de telefone não cadastrada', 1;

    INSERT INTO dbo.pedido (telefone, solicitante, id_logradouro, numero, complemento, antiga,
                            id_bairro, id_destino, id_trajeto, valor, id_motoqueiro,
                            id_categoria, id_usuario, obs, data)
    VALUES (@PTELEFONE, ISNULL(@pSOLICITANTE, N''), NULLIF(@pID_LOGRADOURO, 0),
            ISNULL(@pNUMERO, N''), ISNULL(@pCOMPLEMENTO, N''), ISNULL(@pANTIGA, N''),
            NULLIF(@pID_BAIRRO, 0), NULLIF(@pID_DESTINO, 0), NULLIF(@pID_TRAJETO, 0),
            ISNULL(@pVALOR, 0), LTRIM(RTRIM(ISNULL(@pID_MOTOQUEIRO, N''))),
            NULLIF(@pID_CATEGORIA, 0), NULLIF(@pID_USUARIO, 0), ISNULL(@pOBS, N''), GETDATE());
    SELECT CAST(SCOPE_IDENTITY() AS int) AS ID_PEDIDO;
END;
GO

-- Registers a client. A phone that is already registered is one client: its
-- newest record is brought up to date instead of a second one being made, so
-- the lookup by phone shows what was saved last. Neighbourhood and city not
-- informed (0) are taken from the street. Returns ID_CLIENTE.
-- @VERSAO is the client's version (cliente.versao) the caller showed, 0 when
-- it showed no client for the phone: when the phone's client is at another
-- version (another station saved it, or registered the phone, in between)
-- nothing is written and the call is refused with the message below, which
-- the client window recognises. A caller that sends no version (an older
-- program) is not checked. Every save adds one to the version.
CREATE OR ALTER PROCEDURE dbo.PROC_CAD_CLIENTE
    @TELEFONE int,
    @NOME nvarchar(80),
    @ID_LOGRADOURO int,
    @NUMERO nvarchar(10),
    @COMPLEMENTO nvarchar(60),
    @ANTIGA nvarchar(50),
    @ID_BAIRRO int,
    @ID_CIDADE int,
    @UF nvarchar(2),
    @CEP nvarchar(20),
    @ID_CATEGORIA int,
    @ID_USUARIO int,
    @Referencia nvarchar(300),
    @VERSAO int = NULL
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    IF ISNULL(@ID_LOGRADOURO, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM dbo.logradouro WHERE id_logradouro = @ID_LOGRADOURO)
        THROW 50001, N'Logradouro não cadastrado', 1;
    IF ISNULL(@ID_BAIRRO, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM dbo.bairro WHERE id_bairro = @ID_BAIRRO)
        THROW 50001, N'Bairro não cadastrado', 1;
    IF ISNULL(@ID_CIDADE, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM dbo.cidade WHERE id_cidade = @ID_CIDADE)
        THROW 50001, N'Cidade não cadastrada', 1;
    IF ISNULL(@ID_CATEGORIA, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM dbo.categoria_telefone WHERE id_categoria = @ID_CATEGORIA)
        THROW 50001, N'Categoria de telefone não cadastrada', 1;

    DECLARE @logradouro int = NULLIF(@ID_LOGRADOURO, 0);
    DECLARE @bairro int = COALESCE(NULLIF(@ID_BAIRRO, 0),
                                   (SELECT id_bairro FROM dbo.logradouro WHERE id_logradouro = @logradouro));
    DECLARE @cidade int = COALESCE(NULLIF(@ID_CIDADE, 0),
                                   (SELECT COALESCE(l.id_cidade, b.id_cidade)
                                      FROM dbo.logradouro l LEFT JOIN dbo.bairro b ON b.id_bairro = l.id_bairro
                                     WHERE l.id_logradouro = @logradouro));
    DECLARE @id int;

    BEGIN TRANSACTION;
    SELECT @id = MAX(id_cliente) FROM dbo.cliente WITH (UPDLOCK, HOLDLOCK) WHERE telefone = @TELEFONE;
    IF @VERSAO IS NOT NULL AND @id IS NOT NULL
       AND EXISTS (SELECT 1 FROM dbo.cliente WHERE id_cliente = @id AND versao <> @VERSAO)
        THROW 50002, N'O cliente deste telefone foi gravado em outra estação depois de ser mostrado.', 1;
    IF @id IS NULL
    BEGIN
        INSERT INTO dbo.cliente (telefone, nome, id_logradouro, numero, complemento, antiga,
                                 id_bairro, id_cidade, uf, cep, id_categoria, referencia,
                                 id_usuario, datacad)
        VALUES (@TELEFONE, ISNULL(@NOME, N''), @logradouro, ISNULL(@NUMERO, N''),
                ISNULL(@COMPLEMENTO, N''), ISNULL(@ANTIGA, N''), @bairro, @cidade,
                ISNULL(@UF, N''), ISNULL(@CEP, N''), NULLIF(@ID_CATEGORIA, 0),
                ISNULL(@Referencia, N''), NULLIF(@ID_USUARIO, 0), GETDATE());
        SET @id = CAST(SCOPE_IDENTITY() AS int);
    END
    ELSE
        UPDATE dbo.cliente
           SET nome = ISNULL(@NOME, N''), id_logradouro = @logradouro,
               numero = ISNULL(@NUMERO, N''), complemento = ISNULL(@COMPLEMENTO, N''),
               antiga = ISNULL(@ANTIGA, N''), id_bairro = @bairro, id_cidade = @cidade,
               uf = ISNULL(@UF, N''), cep = ISNULL(@CEP, N''),
               id_categoria = NULLIF(@ID_CATEGORIA, 0), referencia = ISNULL(@Referencia, N''),
               id_usuario = NULLIF(@ID_USUARIO, 0), versao = versao + 1
         WHERE id_cliente = @id;
    COMMIT TRANSACTION;
    SELECT @id AS ID_CLIENTE;
END;
GO

-- Registers a street. The same street type and name starting in the same
-- neighbourhood of the same city is one street: registering it again brings
-- its postal code, former name, reference and end neighbourhood up to date
-- instead of making a second entry in the street list. A street without a
-- starting neighbourhood is never taken for another one: each registration
-- of it is a street of its own. A city not informed (0) is the starting
-- neighbourhood's; a street's city is compared the same way (its own, or its
-- starting neighbourhood's). Returns ID_LOGRADOURO.
CREATE OR ALTER PROCEDURE dbo.proc_cad_logradouro
    @LOGRADOURO nvarchar(20),
    @NOME_LOGRADOURO nvarchar(100),
    @IDBAIRRO int,
    @REFERENCIA nvarchar(200),
    @CEP nvarchar(20),
    @ANTIGA nvarchar(30),
    @idcidade int,
    @idusuario int,
    @idbairrof int
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    IF LTRIM(RTRIM(ISNULL(@NOME_LOGRADOURO, N''))) = N''
        THROW 50001, N'Informe o nome do logradouro', 1;
    IF ISNULL(@IDBAIRRO, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM dbo.bairro WHERE id_bairro = @IDBAIRRO)
        THROW 50001, N'Bairro inicial não cadastrado', 1;
    IF ISNULL(@idbairrof, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM dbo.bairro WHERE id_bairro = @idbairrof)
        THROW 50001, N'Bairro final não cadastrado', 1;
    IF ISNULL(@idcidade, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM dbo.cidade WHERE id_cidade = @idcidade)
        THROW 50001, N'Cidade não cadastrada', 1;

    DECLARE @tipo nvarchar(20) = LTRIM(RTRIM(ISNULL(@LOGRADOURO, N'')));
    DECLARE @nome nvarchar(100) = LTRIM(RTRIM(@NOME_LOGRADOURO));
    DECLARE @bairro int = NULLIF(@IDBAIRRO, 0);
    DECLARE @cidade int = COALESCE(NULLIF(@idcidade, 0),
                                   (SELECT id_cidade FROM dbo.bairro WHERE id_bairro = @bairro));
    DECLARE @id int;

    BEGIN TRANSACTION;
    SELECT @id = MAX(l.id_logradouro)
      FROM dbo.logradouro l WITH (UPDLOCK, HOLDLOCK)
      LEFT JOIN dbo.bairro b ON b.id_bairro = l.id_bairro
     WHERE l.logradouro = @tipo AND l.nome_logradouro = @nome
       AND l.id_bairro = @bairro
       AND (COALESCE(l.id_cidade, b.id_cidade) = @cidade
            OR (COALESCE(l.id_cidade, b.id_cidade) IS NULL AND @cidade IS NULL));
    IF @id IS NULL
    BEGIN
        INSERT INTO dbo.logradouro (logradouro, nome_logradouro, id_bairro, id_bairro_fim, id_cidade,
                                    cep, antiga, referencia, id_usuario, datacad)
        VALUES (@tipo, @nome, @bairro, NULLIF(@idbairrof, 0), @cidade, ISNULL(@CEP, N''),
                ISNULL(@ANTIGA, N''), ISNULL(@REFERENCIA, N''), NULLIF(@idusuario, 0), GETDATE());
        SET @id = CAST(SCOPE_IDENTITY() AS int);
    END
    ELSE
        UPDATE dbo.logradouro
           SET id_bairro_fim = NULLIF(@idbairrof, 0), id_cidade = @cidade,
               cep = ISNULL(@CEP, N''), antiga = ISNULL(@ANTIGA, N''),
               referencia = ISNULL(@REFERENCIA, N''), id_usuario = NULLIF(@idusuario, 0)
         WHERE id_logradouro = @id;
    COMMIT TRANSACTION;
    SELECT @id AS ID_LOGRADOURO;
END;
GO

-- Rents a radio to a courier and returns the new rental's ID_LOCACAO.
--   @aCategoria  rental kind (1: daily); @aValor price; @aPagamento paid now;
--   @aStatus     the radio's status from now on (2: rented).
-- Refuses a radio that does not exist, is in repair or lost, or is out with a
-- courier, and a courier who is not active, would go beyond the debit limit
-- or already holds a radio. The radio's and the courier's rows are locked before the checks, so a second
-- workstation renting at the same moment waits and is then refused; the
-- filtered unique indexes guard every other writer.
-- When the rental has a price, the console posts the debit of the price as a
-- movement of its own, and the payment made now is credited here (type 2);
-- a rental without price has its payment posted by the console instead.
CREATE OR ALTER PROCEDURE dbo.pri_locacao
    @aRadio int,
    @aMatricula int,
    @aUsuario int,
    @aCategoria int,
    @aPagamento decimal(12,2),
    @aValor decimal(12,2),
    @aStatus int
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @id int;
    DECLARE @status int = COALESCE(NULLIF(@aStatus, 0), 2);

    BEGIN TRANSACTION;
    IF NOT EXISTS (SELECT 1 FROM dbo.tb_radio WITH (UPDLOCK, HOLDLOCK) WHERE cd_radio = @aRadio)
        THROW 50001, N'Rádio não cadastrado', 1;
    IF NOT EXISTS (SELECT 1 FROM dbo.tb_motoqueiro WITH (UPDLOCK, HOLDLOCK)
                    WHERE nr_matricula = @aMatricula AND dt_saida IS NULL)
        THROW 50001, N'Motoqueiro não cadastrado ou desligado', 1;
    IF EXISTS (SELECT 1 FROM dbo.tb_radio WHERE cd_radio = @aRadio AND id_status IN (3, 4))
       OR EXISTS (SELECT 1 FROM dbo.tb_locacao_radio WITH (UPDLOCK, HOLDLOCK)
                   WHERE cd_radio = @aRadio AND dt_devolucao IS NULL)
        THROW 50001, N'O rádio selecionado não está disponível', 1;
    -- The debit limit, as the rental window checks it, once more under the
    -- courier row's update lock: the balance after this rental, S + P - V (S
    -- the kept balance PRC_SALDO_MOTOQUEIRO reads), may go down to minus the
    -- limit and no further. A second workstation renting to the same courier
    -- waits for that lock and then sees the first one's rental.
    IF EXISTS (SELECT 1 FROM dbo.tb_motoqueiro
                WHERE nr_matricula = @aMatricula
                  AND -(vl_saldo + ISNULL(@aPagamento, 0) - ISNULL(@aValor, 0)) > vl_limite_debito)
        THROW 50001, N'Limite do motoqueiro insuficiente para uma nova locação !', 1;
    IF EXISTS (SELECT 1 FROM dbo.tb_locacao_radio WITH (UPDLOCK, HOLDLOCK)
                WHERE nr_matricula = @aMatricula AND dt_devolucao IS NULL)
        THROW 50001, N'O motoqueiro já tem um rádio locado', 1;

    INSERT INTO dbo.tb_locacao_radio (nr_matricula, cd_radio, id_tipo_locacao, id_categoria_diaria,
                                      vl_locacao, vl_pagamento, dt_locacao, id_usuario, id_status)
    SELECT m.nr_matricula, @aRadio, COALESCE(NULLIF(@aCategoria, 0), 1), m.id_categoria_diaria,
           ISNULL(@aValor, 0), ISNULL(@aPagamento, 0), GETDATE(), NULLIF(@aUsuario, 0), @status
      FROM dbo.tb_motoqueiro m
     WHERE m.nr_matricula = @aMatricula;
    SET @id = CAST(SCOPE_IDENTITY() AS int);

    UPDATE dbo.tb_radio SET id_status = @status WHERE cd_radio = @aRadio;

    IF ISNULL(@aValor, 0) > 0 AND ISNULL(@aPagamento, 0) > 0
        INSERT INTO dbo.tb_movimento_motoqueiro (nr_matricula, id_locacao, fl_credito, vl_movimento,
                                                 id_tipo_movimento, dt_lancamento, id_usuario)
        SELECT nr_matricula, id_locacao, 1, vl_pagamento, 2, dt_locacao, id_usuario
          FROM dbo.tb_locacao_radio
         WHERE id_locacao = @id;
    COMMIT TRANSACTION;

    SELECT @id AS ID_LOCACAO;
END;
GO

-- Closes an open rental: the return time, the payment made now and the
-- user; the rental and the radio take the status sent (5: returned), which
-- leaves the radio free for the next rental. Refuses a rental that does not
-- exist or was already returned.
CREATE OR ALTER PROCEDURE dbo.pri_devolucao
    @aIdLocacao int,
    @aUsuario int,
    @aVlpagamento int,
    @aIdstatusRadio int
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @status int = COALESCE(NULLIF(@aIdstatusRadio, 0), 5);
    DECLARE @radio int;
    DECLARE @devolvida datetime;

    BEGIN TRANSACTION;
    SELECT @radio = cd_radio, @devolvida = dt_devolucao
      FROM dbo.tb_locacao_radio WITH (UPDLOCK, HOLDLOCK)
     WHERE id_locacao = @aIdLocacao;
    IF @radio IS NULL
        THROW 50001, N'Locação não encontrada', 1;
    IF @devolvida IS NOT NULL
        THROW 50001, N'Este rádio já foi devolvido', 1;

    UPDATE dbo.tb_radio SET id_status = @status
     WHERE cd_radio = @radio AND id_status NOT IN (3, 4);
    UPDATE dbo.tb_locacao_radio
       SET dt_devolucao = GETDATE(),
           vl_pagamento_devolucao = ISNULL(@aVlpagamento, 0),
           id_usuario_devolucao = NULLIF(@aUsuario, 0),
           id_status = @status
     WHERE id_locacao = @aIdLocacao
       AND dt_devolucao IS NULL;
    COMMIT TRANSACTION;
END;
GO

-- Posts a movement to the courier account: @atipocredito 1 credits the
-- value (a payment), 0 debits it (a rental). @aidlocacao 0 ties it to no
-- rental; a rental of another courier is refused. Returns ID_MOVIMENTACAO
-- and the courier's balance after it (Vl_Saldo).
CREATE OR ALTER PROCEDURE dbo.pri_motoqueiro_movimento
    @aMatricula int,
    @aidlocacao int,
    @atipocredito int,
    @aVlMovimento decimal(12,2),
    @atipomovimento int,
    @aUsuario int
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    IF NOT EXISTS (SELECT 1 FROM dbo.tb_motoqueiro WHERE nr_matricula = @aMatricula)
        THROW 50001, N'Motoqueiro não cadastrado', 1;
    IF @atipocredito IS NULL OR @atipocredito NOT IN (0, 1)
        THROW 50001, N'Tipo de crédito inválido', 1;
    IF ISNULL(@aidlocacao, 0) <> 0
       AND NOT EXISTS (SELECT 1 FROM dbo.tb_locacao_radio
                        WHERE id_locacao = @aidlocacao AND nr_matricula = @aMatricula)
        THROW 50001, N'A locação informada não é deste motoqueiro', 1;
    IF ISNULL(@atipomovimento, 0) <> 0
       AND NOT EXISTS (SELECT 1 FROM dbo.tb_tipo_movimento WHERE id_tipo_movimento = @atipomovimento)
        THROW 50001, N'Tipo de movimento não cadastrado', 1;

    DECLARE @id int;
    INSERT INTO dbo.tb_movimento_motoqueiro (nr_matricula, id_locacao, fl_credito, vl_movimento,
                                             id_tipo_movimento, dt_lancamento, id_usuario)
    VALUES (@aMatricula, NULLIF(@aidlocacao, 0), @atipocredito, ISNULL(@aVlMovimento, 0),
            NULLIF(@atipomovimento, 0), GETDATE(), NULLIF(@aUsuario, 0));
    SET @id = CAST(SCOPE_IDENTITY() AS int);

    SELECT @id AS ID_MOVIMENTACAO,
           CAST(vl_saldo AS decimal(32,2)) AS Vl_Saldo
      FROM dbo.tb_motoqueiro
     WHERE nr_matricula = @aMatricula;
END;
GO

-- Writes an entry into a cash book (the rental windows: book 15, type 1,
-- money received from a courier). @aMatricula 0: no courier.
CREATE OR ALTER PROCEDURE dbo.pri_movimento_Caixa
    @aidcaixa int,
    @atipoLancamento int,
    @aValor decimal(12,2),
    @aMatricula int,
    @aUsuario int
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    IF NOT EXISTS (SELECT 1 FROM dbo.tb_caixa WHERE id_caixa = @aidcaixa)
        THROW 50001, N'Caixa não cadastrado', 1;
    IF NOT EXISTS (SELECT 1 FROM dbo.tb_tipo_lancamento WHERE id_tipo_lancamento = @atipoLancamento)
        THROW 50001, N'Tipo de lançamento não cadastrado', 1;
    IF ISNULL(@aMatricula, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM dbo.tb_motoqueiro WHERE nr_matricula = @aMatricula)
        THROW 50001, N'Motoqueiro não cadastrado', 1;

    INSERT INTO dbo.tb_lancamento_caixa (id_caixa, id_tipo_lancamento, vl_lancamento, nr_matricula,
                                         dt_lancamento, id_usuario)
    VALUES (@aidcaixa, @atipoLancamento, ISNULL(@aValor, 0), NULLIF(@aMatricula, 0),
            GETDATE(), NULLIF(@aUsuario, 0));
END;
GO

-- The orders between two moments ('yyyy/mm/dd hh:mm:ss'), both included:
-- the period of the rides' history and of the statistics. An inline function:
-- a query that reads it is planned as if it named dbo.pedido itself, so the
-- order date's index serves.
CREATE OR ALTER FUNCTION dbo.fn_pedidos_periodo (@dt_inicio nvarchar(30), @dt_fim nvarchar(30))
RETURNS TABLE
AS
RETURN
    SELECT p.id_pedido, p.data, p.telefone, p.solicitante, p.id_logradouro, p.numero,
           p.id_bairro, p.id_destino, p.valor, p.id_motoqueiro, p.id_usuario
      FROM dbo.pedido p
     WHERE p.data >= TRY_CONVERT(datetime, REPLACE(@dt_inicio, N'/', N'-'), 120)
       AND p.data < DATEADD(SECOND, 1, TRY_CONVERT(datetime, REPLACE(@dt_fim, N'/', N'-'), 120));
GO

-- The rides' history filter: the orders of the period, optionally of one
-- pickup street, one pickup neighbourhood, one courier, one operator (0 or
-- '' for any), with the names the history shows: rua (type and name of the
-- pickup street, null without one), bairro and setor (the pickup
-- neighbourhood and its courier stand), destino, operador.
CREATE OR ALTER FUNCTION dbo.fn_corridas_filtradas (@dt_inicio nvarchar(30), @dt_fim nvarchar(30),
                                                    @id_logradouro int, @id_bairro int,
                                                    @motoqueiro nvarchar(4), @id_usuario int)
RETURNS TABLE
AS
RETURN
    SELECT p.id_pedido, p.data, p.telefone, p.solicitante, p.numero, p.valor, p.id_motoqueiro,
           l.logradouro + N' ' + l.nome_logradouro AS rua,
           b.bairro     AS bairro,
           b.ponto      AS setor,
           d.bairro     AS destino,
           u.nm_usuario AS operador
      FROM dbo.fn_pedidos_periodo(@dt_inicio, @dt_fim) p
      LEFT JOIN dbo.logradouro l ON l.id_logradouro = p.id_logradouro
      LEFT JOIN dbo.bairro b     ON b.id_bairro = p.id_bairro
      LEFT JOIN dbo.bairro d     ON d.id_bairro = p.id_destino
      LEFT JOIN dbo.usuario u    ON u.id_usuario = p.id_usuario
     WHERE (ISNULL(@id_logradouro, 0) = 0 OR p.id_logradouro = @id_logradouro)
       AND (ISNULL(@id_bairro, 0) = 0 OR p.id_bairro = @id_bairro)
       AND (ISNULL(@motoqueiro, N'') = N'' OR p.id_motoqueiro = @motoqueiro)
       AND (ISNULL(@id_usuario, 0) = 0 OR p.id_usuario = @id_usuario);
GO

-- The rides' history and the company's figures: read-only procedures of the
-- history, statistics, radio situation and financial windows. Periods come
-- as 'yyyy/mm/dd hh:mm:ss', both ends included; ids 0 and '' mean "any".
-- The orders between two moments, newest first, optionally of one pickup
-- street, pickup neighbourhood, courier, operator. SETOR is the courier stand
-- of the pickup neighbourhood.
CREATE OR ALTER PROCEDURE dbo.prs_corridas_periodo
    @dt_inicio nvarchar(30),
    @dt_fim nvarchar(30),
    @id_logradouro int,
    @id_bairro int,
    @motoqueiro nvarchar(4),
    @id_usuario int
AS
BEGIN
    SET NOCOUNT ON;
    SELECT c.id_pedido AS ID_PEDIDO,
           c.data AS DATA,
           c.telefone AS TELEFONE,
           ISNULL(c.solicitante, N'') AS SOLICITANTE,
           ISNULL(c.rua, N'')
               + CASE WHEN ISNULL(c.numero, N'') <> N'' THEN N', ' + c.numero ELSE N'' END AS ENDERECO,
           ISNULL(c.bairro, N'') AS BAIRRO,
           ISNULL(c.setor, N'') AS SETOR,
           ISNULL(c.destino, N'') AS DESTINO,
           c.valor AS VALOR,
           ISNULL(c.id_motoqueiro, N'') AS MOTOQUEIRO,
           ISNULL(c.operador, N'') AS OPERADOR
      FROM dbo.fn_corridas_filtradas(@dt_inicio, @dt_fim, @id_logradouro, @id_bairro, @motoqueiro, @id_usuario) c
     ORDER BY c.data DESC, c.id_pedido DESC;
END;
GO

-- The orders of prs_corridas_periodo counted and summed per group:
-- @agrupamento 1 day, 2 pickup street, 3 pickup neighbourhood, 4 sector, 5
-- courier, 6 operator. ORDEM sorts days in calendar order; the other groups
-- come busiest first.
CREATE OR ALTER PROCEDURE dbo.prs_corridas_agrupadas
    @dt_inicio nvarchar(30),
    @dt_fim nvarchar(30),
    @id_logradouro int,
    @id_bairro int,
    @motoqueiro nvarchar(4),
    @id_usuario int,
    @agrupamento int
AS
BEGIN
    SET NOCOUNT ON;
    SELECT g.GRUPO, g.ORDEM, COUNT(*) AS CORRIDAS, CAST(SUM(g.VALOR) AS decimal(14,2)) AS VALOR
      FROM (SELECT CASE @agrupamento
                       WHEN 1 THEN CONVERT(nchar(10), c.data, 103)
                       WHEN 2 THEN ISNULL(c.rua, N'(não informada)')
                       WHEN 3 THEN ISNULL(c.bairro, N'(não informado)')
                       WHEN 4 THEN ISNULL(NULLIF(c.setor, N''), N'(sem setor)')
                       WHEN 5 THEN ISNULL(NULLIF(c.id_motoqueiro, N''), N'(sem motoqueiro)')
                       ELSE ISNULL(c.operador, N'(não informado)')
                   END AS GRUPO,
                   CASE WHEN @agrupamento = 1 THEN CONVERT(nchar(10), c.data, 120) ELSE N'' END AS ORDEM,
                   c.valor AS VALOR
              FROM dbo.fn_corridas_filtradas(@dt_inicio, @dt_fim, @id_logradouro, @id_bairro,
                                             @motoqueiro, @id_usuario) c) g
     GROUP BY g.GRUPO, g.ORDEM
     ORDER BY g.ORDEM, CORRIDAS DESC, g.GRUPO;
END;
GO

-- Calls per hour of the day over a period: CHAVE 0 to 23.
CREATE OR ALTER PROCEDURE dbo.prs_estatistica_hora
    @dt_inicio nvarchar(30),
    @dt_fim nvarchar(30)
AS
BEGIN
    SET NOCOUNT ON;
    SELECT DATEPART(HOUR, p.data) AS CHAVE, COUNT(*) AS QUANTIDADE, CAST(SUM(p.valor) AS decimal(14,2)) AS VALOR
      FROM dbo.fn_pedidos_periodo(@dt_inicio, @dt_fim) p
     GROUP BY DATEPART(HOUR, p.data)
     ORDER BY CHAVE;
END;
GO

-- Calls per weekday over a period: CHAVE 0 (Sunday) to 6 (Saturday),
-- whatever the server's DATEFIRST.
CREATE OR ALTER PROCEDURE dbo.prs_estatistica_dia_semana
    @dt_inicio nvarchar(30),
    @dt_fim nvarchar(30)
AS
BEGIN
    SET NOCOUNT ON;
    SELECT (DATEPART(WEEKDAY, p.data) + @@DATEFIRST - 1) % 7 AS CHAVE, COUNT(*) AS QUANTIDADE,
           CAST(SUM(p.valor) AS decimal(14,2)) AS VALOR
      FROM dbo.fn_pedidos_periodo(@dt_inicio, @dt_fim) p
     GROUP BY (DATEPART(WEEKDAY, p.data) + @@DATEFIRST - 1) % 7
     ORDER BY CHAVE;
END;
GO

-- Calls and fares per day over a period: CHAVE the day as yyyy-mm-dd.
CREATE OR ALTER PROCEDURE dbo.prs_estatistica_dia
    @dt_inicio nvarchar(30),
    @dt_fim nvarchar(30)
AS
BEGIN
    SET NOCOUNT ON;
    SELECT CONVERT(nchar(10), p.data, 120) AS CHAVE, COUNT(*) AS QUANTIDADE, CAST(SUM(p.valor) AS decimal(14,2)) AS VALOR
      FROM dbo.fn_pedidos_periodo(@dt_inicio, @dt_fim) p
     GROUP BY CONVERT(nchar(10), p.data, 120)
     ORDER BY CHAVE;
END;
GO

-- The ten couriers with most orders over a period: CHAVE the registration
-- number as typed on the order, ROTULO with the courier's name.
CREATE OR ALTER PROCEDURE dbo.prs_estatistica_motoqueiros
    @dt_inicio nvarchar(30),
    @dt_fim nvarchar(30)
AS
BEGIN
    SET NOCOUNT ON;
    SELECT c.CHAVE AS CHAVE,
           c.CHAVE + CASE WHEN m.nome IS NOT NULL THEN N' ' + m.nome ELSE N'' END AS ROTULO,
           c.QUANTIDADE AS QUANTIDADE,
           c.VALOR AS VALOR
      FROM (SELECT TOP (10) p.id_motoqueiro AS CHAVE, COUNT(*) AS QUANTIDADE,
                   CAST(SUM(p.valor) AS decimal(14,2)) AS VALOR
              FROM dbo.fn_pedidos_periodo(@dt_inicio, @dt_fim) p
             WHERE ISNULL(p.id_motoqueiro, N'') <> N''
             GROUP BY p.id_motoqueiro
             ORDER BY COUNT(*) DESC, p.id_motoqueiro) c
      LEFT JOIN dbo.tb_motoqueiro m ON m.nr_matricula = TRY_CONVERT(int, c.CHAVE)
     ORDER BY c.QUANTIDADE DESC, c.CHAVE;
END;
GO

-- The ten destinations (neighbourhoods) with most orders over a period.
CREATE OR ALTER PROCEDURE dbo.prs_estatistica_destinos
    @dt_inicio nvarchar(30),
    @dt_fim nvarchar(30)
AS
BEGIN
    SET NOCOUNT ON;
    SELECT c.CHAVE AS CHAVE, ISNULL(b.bairro, N'') AS ROTULO, c.QUANTIDADE AS QUANTIDADE, c.VALOR AS VALOR
      FROM (SELECT TOP (10) p.id_destino AS CHAVE, COUNT(*) AS QUANTIDADE,
                   CAST(SUM(p.valor) AS decimal(14,2)) AS VALOR
              FROM dbo.fn_pedidos_periodo(@dt_inicio, @dt_fim) p
             WHERE p.id_destino IS NOT NULL
             GROUP BY p.id_destino
             ORDER BY COUNT(*) DESC, p.id_destino) c
      JOIN dbo.bairro b ON b.id_bairro = c.CHAVE
     ORDER BY c.QUANTIDADE DESC, b.bairro;
END;
GO

-- Per day over a period: the radio rentals made (QUANTIDADE) and the money
-- received in the cash book (VALOR, entries whose type is money in). A
-- rental cancelled as made by mistake is no rental; its payment and the
-- payment's counter-entry cancel each other in VALOR.
CREATE OR ALTER PROCEDURE dbo.prs_estatistica_radios
    @dt_inicio nvarchar(30),
    @dt_fim nvarchar(30)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @ini datetime = TRY_CONVERT(datetime, REPLACE(@dt_inicio, N'/', N'-'), 120);
    DECLARE @fim datetime = DATEADD(SECOND, 1, TRY_CONVERT(datetime, REPLACE(@dt_fim, N'/', N'-'), 120));
    WITH locacoes AS (
        SELECT CONVERT(nchar(10), dt_locacao, 120) AS dia, COUNT(*) AS n
          FROM dbo.tb_locacao_radio
         WHERE dt_locacao >= @ini AND dt_locacao < @fim
           AND dt_cancelamento IS NULL
         GROUP BY CONVERT(nchar(10), dt_locacao, 120)),
    recebimentos AS (
        SELECT CONVERT(nchar(10), c.dt_lancamento, 120) AS dia, CAST(SUM(c.vl_lancamento) AS decimal(14,2)) AS v
          FROM dbo.tb_lancamento_caixa c
          JOIN dbo.tb_tipo_lancamento t ON t.id_tipo_lancamento = c.id_tipo_lancamento
         WHERE t.fl_receita = 1 AND c.dt_lancamento >= @ini AND c.dt_lancamento < @fim
         GROUP BY CONVERT(nchar(10), c.dt_lancamento, 120)),
    dias AS (SELECT dia FROM locacoes UNION SELECT dia FROM recebimentos)
    SELECT dias.dia AS CHAVE, ISNULL(locacoes.n, 0) AS QUANTIDADE, ISNULL(recebimentos.v, 0) AS VALOR
      FROM dias
      LEFT JOIN locacoes ON locacoes.dia = dias.dia
      LEFT JOIN recebimentos ON recebimentos.dia = dias.dia
     ORDER BY dias.dia;
END;
GO

-- The radios out with couriers now, by radio number, with since when.
CREATE OR ALTER PROCEDURE dbo.prs_situacao_radios
AS
BEGIN
    SET NOCOUNT ON;
    SELECT r.cd_radio AS CD_RADIO, ISNULL(t.nr_serial, N'') AS NR_SERIAL, r.nr_matricula AS NR_MATRICULA,
           m.nome AS NOME, r.dt_locacao AS DT_LOCACAO
      FROM dbo.tb_locacao_radio r
      JOIN dbo.tb_motoqueiro m ON m.nr_matricula = r.nr_matricula
      LEFT JOIN dbo.tb_radio t ON t.cd_radio = r.cd_radio
     WHERE r.dt_devolucao IS NULL
     ORDER BY r.cd_radio;
END;
GO

-- The working couriers (not left) who hold no radio now and took none on
-- the day @dia ('yyyy/mm/dd ...'): the ones not working that day. A rental
-- cancelled as made by mistake is no radio taken.
CREATE OR ALTER PROCEDURE dbo.prs_motoqueiros_sem_radio
    @dia nvarchar(30)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @d datetime = TRY_CONVERT(datetime, LEFT(REPLACE(@dia, N'/', N'-'), 10), 120);
    SELECT m.nr_matricula AS NR_MATRICULA, m.nome AS NOME, ISNULL(m.telefone, N'') AS TELEFONE,
           (SELECT MAX(x.dt_locacao) FROM dbo.tb_locacao_radio x
             WHERE x.nr_matricula = m.nr_matricula AND x.dt_cancelamento IS NULL) AS ULTIMA_LOCACAO
      FROM dbo.tb_motoqueiro m
     WHERE m.dt_saida IS NULL
       AND NOT EXISTS (SELECT 1 FROM dbo.tb_locacao_radio a
                        WHERE a.nr_matricula = m.nr_matricula
                          AND a.dt_cancelamento IS NULL
                          AND (a.dt_devolucao IS NULL
                               OR (a.dt_locacao >= @d AND a.dt_locacao < DATEADD(DAY, 1, @d))))
     ORDER BY m.nr_matricula;
END;
GO

-- The couriers on shift now (holding a radio), with the radio, since when
-- and the balance of their account.
CREATE OR ALTER PROCEDURE dbo.prs_motoqueiros_plantao
AS
BEGIN
    SET NOCOUNT ON;
    SELECT m.nr_matricula AS NR_MATRICULA, m.nome AS NOME, r.cd_radio AS CD_RADIO,
           r.dt_locacao AS DT_LOCACAO, m.vl_saldo AS VL_SALDO
      FROM dbo.tb_locacao_radio r
      JOIN dbo.tb_motoqueiro m ON m.nr_matricula = r.nr_matricula
     WHERE r.dt_devolucao IS NULL
     ORDER BY m.nr_matricula;
END;
GO

-- The cash book per day over a period: money in, money out, the day's
-- balance and the balance accumulated from the first day of the period.
CREATE OR ALTER PROCEDURE dbo.prs_caixa_por_dia
    @dt_inicio nvarchar(30),
    @dt_fim nvarchar(30)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @ini datetime = TRY_CONVERT(datetime, REPLACE(@dt_inicio, N'/', N'-'), 120);
    DECLARE @fim datetime = DATEADD(SECOND, 1, TRY_CONVERT(datetime, REPLACE(@dt_fim, N'/', N'-'), 120));
    SELECT d.DIA, d.RECEITAS, d.DESPESAS,
           CAST(d.RECEITAS - d.DESPESAS AS decimal(14,2)) AS SALDO_DIA,
           CAST(SUM(d.RECEITAS - d.DESPESAS) OVER (ORDER BY d.ORDEM ROWS UNBOUNDED PRECEDING) AS decimal(14,2)) AS SALDO
      FROM (SELECT CONVERT(nchar(10), c.dt_lancamento, 103) AS DIA,
                   CONVERT(nchar(10), c.dt_lancamento, 120) AS ORDEM,
                   CAST(SUM(CASE WHEN t.fl_receita = 1 THEN c.vl_lancamento ELSE 0 END) AS decimal(14,2)) AS RECEITAS,
                   CAST(SUM(CASE WHEN t.fl_receita = 0 THEN c.vl_lancamento ELSE 0 END) AS decimal(14,2)) AS DESPESAS
              FROM dbo.tb_lancamento_caixa c
              JOIN dbo.tb_tipo_lancamento t ON t.id_tipo_lancamento = c.id_tipo_lancamento
             WHERE c.dt_lancamento >= @ini AND c.dt_lancamento < @fim
             GROUP BY CONVERT(nchar(10), c.dt_lancamento, 103), CONVERT(nchar(10), c.dt_lancamento, 120)) d
     ORDER BY d.ORDEM;
END;
GO

-- Every courier's account: debit limit and balance (negative: owes), the
-- working ones first, by registration number.
CREATE OR ALTER PROCEDURE dbo.prs_saldo_motoqueiros
AS
BEGIN
    SET NOCOUNT ON;
    SELECT m.nr_matricula AS NR_MATRICULA, m.nome AS NOME, m.vl_limite_debito AS VL_LIMITE_DEBITO,
           m.vl_saldo AS VL_SALDO,
           CASE WHEN m.dt_saida IS NULL THEN N'ATIVO' ELSE N'DESLIGADO' END AS SITUACAO
      FROM dbo.tb_motoqueiro m
     ORDER BY CASE WHEN m.dt_saida IS NULL THEN 0 ELSE 1 END, m.nr_matricula;
END;
GO

-- ---------------------------------------------------------------- registry

-- Registers a city with its state code. A name already registered in the
-- same state, spelt with other accents or capitals, is refused. Returns
-- ID_CIDADE. Texts arrive longer than their columns so that an over-long
-- one is refused instead of cut.
CREATE OR ALTER PROCEDURE dbo.pri_cidade_cad
    @aCidade nvarchar(4000),
    @aUf nvarchar(4000),
    @aUsuario int
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @cidade nvarchar(4000) = UPPER(LTRIM(RTRIM(ISNULL(@aCidade, N''))));
    DECLARE @uf nvarchar(4000) = UPPER(LTRIM(RTRIM(ISNULL(@aUf, N''))));
    IF @cidade = N''
        THROW 50001, N'Informe o nome da cidade', 1;
    IF LEN(@cidade) > 50
        THROW 50001, N'O nome da cidade aceita no máximo 50 caracteres', 1;
    IF LEN(@uf) <> 2
        THROW 50001, N'Informe a UF com duas letras', 1;
    BEGIN TRANSACTION;
    IF EXISTS (SELECT 1 FROM dbo.cidade WITH (UPDLOCK, HOLDLOCK)
                WHERE cidade COLLATE Latin1_General_CI_AI = @cidade COLLATE Latin1_General_CI_AI
                  AND uf COLLATE Latin1_General_CI_AI = @uf COLLATE Latin1_General_CI_AI)
    BEGIN
        DECLARE @msg nvarchar(2048) = N'A cidade ' + @cidade + N'/' + @uf + N' já está cadastrada';
        THROW 50001, @msg, 1;
    END;
    INSERT INTO dbo.cidade (cidade, uf) VALUES (@cidade, @uf);
    DECLARE @id int = CAST(SCOPE_IDENTITY() AS int);
    COMMIT TRANSACTION;
    SELECT @id AS ID_CIDADE;
END;
GO

-- Registers a neighbourhood of a city. A name already registered in that
-- city, spelt with other accents or capitals, is refused. Returns ID_BAIRRO.
CREATE OR ALTER PROCEDURE dbo.pri_bairro_cad
    @aBairro nvarchar(4000),
    @aIdCidade int,
    @aUsuario int
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @bairro nvarchar(4000) = UPPER(LTRIM(RTRIM(ISNULL(@aBairro, N''))));
    IF @bairro = N''
        THROW 50001, N'Informe o nome do bairro', 1;
    IF LEN(@bairro) > 50
        THROW 50001, N'O nome do bairro aceita no máximo 50 caracteres', 1;
    IF ISNULL(@aIdCidade, 0) = 0
        THROW 50001, N'Informe a cidade do bairro', 1;
    IF NOT EXISTS (SELECT 1 FROM dbo.cidade WHERE id_cidade = @aIdCidade)
        THROW 50001, N'Cidade não cadastrada', 1;
    BEGIN TRANSACTION;
    IF EXISTS (SELECT 1 FROM dbo.bairro WITH (UPDLOCK, HOLDLOCK)
                WHERE id_cidade = @aIdCidade
                  AND bairro COLLATE Latin1_General_CI_AI = @bairro COLLATE Latin1_General_CI_AI)
    BEGIN
        DECLARE @msg nvarchar(2048) = N'O bairro ' + @bairro + N' já está cadastrado nesta cidade';
        THROW 50001, @msg, 1;
    END;
    INSERT INTO dbo.bairro (bairro, id_cidade) VALUES (@bairro, @aIdCidade);
    DECLARE @id int = CAST(SCOPE_IDENTITY() AS int);
    COMMIT TRANSACTION;
    SELECT @id AS ID_BAIRRO;
END;
GO

-- Registers a fare category of routes: a description, the day fare and the
-- night fare. A description already registered is refused. Returns
-- ID_CATEGORIA_VALOR.
CREATE OR ALTER PROCEDURE dbo.pri_categoria_valor_cad
    @aDescricao nvarchar(4000),
    @aValorDia float,
    @aValorNoite float,
    @aUsuario int
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @descricao nvarchar(4000) = UPPER(LTRIM(RTRIM(ISNULL(@aDescricao, N''))));
    IF @descricao = N''
        THROW 50001, N'Informe a descrição da categoria', 1;
    IF LEN(@descricao) > 100
        THROW 50001, N'A descrição da categoria aceita no máximo 100 caracteres', 1;
    IF ISNULL(@aValorDia, 0) <= 0 OR ISNULL(@aValorNoite, 0) <= 0
       OR @aValorDia >= 10000000 OR @aValorNoite >= 10000000
        THROW 50001, N'Os valores da categoria devem ser maiores que zero e menores que 10.000.000', 1;
    BEGIN TRANSACTION;
    IF EXISTS (SELECT 1 FROM dbo.categoria_valor WITH (UPDLOCK, HOLDLOCK)
                WHERE descricao COLLATE Latin1_General_CI_AI = @descricao COLLATE Latin1_General_CI_AI)
    BEGIN
        DECLARE @msg nvarchar(2048) = N'A categoria ' + @descricao + N' já está cadastrada';
        THROW 50001, @msg, 1;
    END;
    INSERT INTO dbo.categoria_valor (descricao, valorDia, valorNoite)
    VALUES (@descricao, ROUND(@aValorDia, 2), ROUND(@aValorNoite, 2));
    DECLARE @id int = CAST(SCOPE_IDENTITY() AS int);
    COMMIT TRANSACTION;
    SELECT @id AS ID_CATEGORIA_VALOR;
END;
GO

-- Registers a route between two neighbourhoods with a fare category; its
-- name is "ORIGEM/DESTINO" after the two neighbourhoods. A pair (or a name)
-- already registered is refused. Returns ID_TRAJETO and TRAJETO.
CREATE OR ALTER PROCEDURE dbo.pri_trajeto_cad
    @aIdOrigem int,
    @aIdDestino int,
    @aIdCategoriaValor int,
    @aUsuario int
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    IF ISNULL(@aIdOrigem, 0) = 0
        THROW 50001, N'Informe o bairro de origem', 1;
    IF ISNULL(@aIdDestino, 0) = 0
        THROW 50001, N'Informe o bairro de destino', 1;
    IF ISNULL(@aIdCategoriaValor, 0) = 0
        THROW 50001, N'Informe a categoria de valor', 1;
    DECLARE @origem nvarchar(50) = (SELECT bairro FROM dbo.bairro WHERE id_bairro = @aIdOrigem);
    DECLARE @destino nvarchar(50) = (SELECT bairro FROM dbo.bairro WHERE id_bairro = @aIdDestino);
    IF @origem IS NULL
        THROW 50001, N'Bairro de origem não cadastrado', 1;
    IF @destino IS NULL
        THROW 50001, N'Bairro de destino não cadastrado', 1;
    IF NOT EXISTS (SELECT 1 FROM dbo.categoria_valor WHERE id_categoria_valor = @aIdCategoriaValor)
        THROW 50001, N'Categoria de valor não cadastrada', 1;
    DECLARE @nome nvarchar(200) = @origem + N'/' + @destino;
    BEGIN TRANSACTION;
    IF EXISTS (SELECT 1 FROM dbo.trajeto2009 WITH (UPDLOCK, HOLDLOCK)
                WHERE (id_bairro_origem = @aIdOrigem AND id_bairro_destino = @aIdDestino)
                   OR trajeto COLLATE Latin1_General_CI_AI = @nome COLLATE Latin1_General_CI_AI)
    BEGIN
        DECLARE @msg nvarchar(2048) = N'O trajeto ' + @nome + N' já está cadastrado';
        THROW 50001, @msg, 1;
    END;
    INSERT INTO dbo.trajeto2009 (trajeto, id_bairro_origem, id_bairro_destino, id_categoria_valor, id_usuario, datacad)
    VALUES (@nome, @aIdOrigem, @aIdDestino, @aIdCategoriaValor, NULLIF(@aUsuario, 0), GETDATE());
    DECLARE @id int = CAST(SCOPE_IDENTITY() AS int);
    COMMIT TRANSACTION;
    SELECT @id AS ID_TRAJETO, @nome AS TRAJETO;
END;
GO

-- Registers a daily-fare category of couriers: its name and the price of one
-- rental (0 for a courier who rents without paying a fare). A name already
-- registered is refused. Returns ID_CATEGORIA_DIARIA.
CREATE OR ALTER PROCEDURE dbo.pri_categoria_diaria_cad
    @aDescricao nvarchar(4000),
    @aValor float,
    @aUsuario int
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @descricao nvarchar(4000) = UPPER(LTRIM(RTRIM(ISNULL(@aDescricao, N''))));
    IF @descricao = N''
        THROW 50001, N'Informe a descrição da categoria diária', 1;
    IF LEN(@descricao) > 50
        THROW 50001, N'A descrição da categoria diária aceita no máximo 50 caracteres', 1;
    IF @aValor IS NULL OR @aValor < 0 OR @aValor >= 10000000000
        THROW 50001, N'O valor da diária não pode ser negativo nem passar de 9.999.999.999,99', 1;
    BEGIN TRANSACTION;
    IF EXISTS (SELECT 1 FROM dbo.tb_categoria_diaria WITH (UPDLOCK, HOLDLOCK)
                WHERE ds_categoria_diaria COLLATE Latin1_General_CI_AI = @descricao COLLATE Latin1_General_CI_AI)
    BEGIN
        DECLARE @msg nvarchar(2048) = N'A categoria diária ' + @descricao + N' já está cadastrada';
        THROW 50001, @msg, 1;
    END;
    DECLARE @id int = (SELECT ISNULL(MAX(id_categoria_diaria), 0) + 1
                         FROM dbo.tb_categoria_diaria WITH (UPDLOCK, HOLDLOCK));
    INSERT INTO dbo.tb_categoria_diaria (id_categoria_diaria, ds_categoria_diaria, vl_categoria)
    VALUES (@id, @descricao, ROUND(@aValor, 2));
    COMMIT TRANSACTION;
    SELECT @id AS ID_CATEGORIA_DIARIA;
END;
GO

-- Registers a courier (@aNovo 1: the registration number must be free) or
-- brings a registered one up to date (@aNovo 0). @aDtSaida 'yyyy/mm/dd
-- hh:mm:ss' is the day the courier left, empty while the courier works; a
-- courier who holds a radio cannot leave. Returns NR_MATRICULA.
CREATE OR ALTER PROCEDURE dbo.pri_motoqueiro_cad
    @aMatricula int,
    @aNome nvarchar(4000),
    @aTelefone nvarchar(4000),
    @aIdCategoriaDiaria int,
    @aLimiteDebito float,
    @aDtSaida nvarchar(30),
    @aNovo int,
    @aUsuario int
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @nome nvarchar(4000) = UPPER(LTRIM(RTRIM(ISNULL(@aNome, N''))));
    DECLARE @telefone nvarchar(4000) = LTRIM(RTRIM(ISNULL(@aTelefone, N'')));
    DECLARE @textoSaida nvarchar(30) = LTRIM(RTRIM(ISNULL(@aDtSaida, N'')));
    DECLARE @saida datetime = TRY_CONVERT(datetime, REPLACE(NULLIF(@textoSaida, N''), N'/', N'-'), 120);
    DECLARE @numero nvarchar(4) = RIGHT(N'0000' + CAST(ISNULL(@aMatricula, 0) AS nvarchar(11)), 4);
    DECLARE @msg nvarchar(2048);
    IF ISNULL(@aMatricula, 0) NOT BETWEEN 1 AND 9999
        THROW 50001, N'A matrícula deve ter quatro dígitos, de 0001 a 9999', 1;
    IF @nome = N''
        THROW 50001, N'Informe o nome do motoqueiro', 1;
    IF LEN(@nome) > 80
        THROW 50001, N'O nome do motoqueiro aceita no máximo 80 caracteres', 1;
    IF LEN(@telefone) > 20
        THROW 50001, N'O telefone aceita no máximo 20 caracteres', 1;
    IF ISNULL(@aIdCategoriaDiaria, 0) = 0
        THROW 50001, N'Informe a categoria diária do motoqueiro', 1;
    IF NOT EXISTS (SELECT 1 FROM dbo.tb_categoria_diaria WHERE id_categoria_diaria = @aIdCategoriaDiaria)
        THROW 50001, N'Categoria diária não cadastrada', 1;
    IF @aLimiteDebito IS NULL OR @aLimiteDebito < 0 OR @aLimiteDebito >= 10000000000
        THROW 50001, N'O limite de débito não pode ser negativo nem passar de 9.999.999.999,99', 1;
    IF @textoSaida <> N'' AND @saida IS NULL
        THROW 50001, N'Data de saída inválida', 1;
    BEGIN TRANSACTION;
    IF @aNovo = 1 AND EXISTS (SELECT 1 FROM dbo.tb_motoqueiro WITH (UPDLOCK, HOLDLOCK) WHERE nr_matricula = @aMatricula)
    BEGIN
        SET @msg = N'Já existe um motoqueiro com a matrícula ' + @numero;
        THROW 50001, @msg, 1;
    END;
    IF ISNULL(@aNovo, 0) <> 1 AND NOT EXISTS (SELECT 1 FROM dbo.tb_motoqueiro WITH (UPDLOCK, HOLDLOCK) WHERE nr_matricula = @aMatricula)
    BEGIN
        SET @msg = N'Motoqueiro ' + @numero + N' não cadastrado';
        THROW 50001, @msg, 1;
    END;
    IF @saida IS NOT NULL
       AND EXISTS (SELECT 1 FROM dbo.tb_locacao_radio WITH (UPDLOCK, HOLDLOCK)
                    WHERE nr_matricula = @aMatricula AND dt_devolucao IS NULL)
        THROW 50001, N'O motoqueiro está com um rádio locado: devolva o rádio antes de registrar a saída', 1;
    IF @aNovo = 1
        INSERT INTO dbo.tb_motoqueiro (nr_matricula, nome, telefone, id_categoria_diaria, vl_limite_debito,
                                       dt_entrada, dt_saida, id_usuario)
        VALUES (@aMatricula, @nome, @telefone, @aIdCategoriaDiaria, ROUND(@aLimiteDebito, 2),
                GETDATE(), @saida, NULLIF(@aUsuario, 0));
    ELSE
        UPDATE dbo.tb_motoqueiro
           SET nome = @nome,
               telefone = @telefone,
               id_categoria_diaria = @aIdCategoriaDiaria,
               vl_limite_debito = ROUND(@aLimiteDebito, 2),
               dt_saida = @saida,
               id_usuario = NULLIF(@aUsuario, 0)
         WHERE nr_matricula = @aMatricula;
    COMMIT TRANSACTION;
    SELECT @aMatricula AS NR_MATRICULA;
END;
GO

-- Registers a radio (@aNovo 1: the number must be free) or brings a
-- registered one up to date (@aNovo 0). @aIdStatus: 1 available, 3 in
-- repair, 4 lost. A radio out with a courier keeps its rented status and
-- cannot go to repair or be lost until it is returned. Returns CD_RADIO.
CREATE OR ALTER PROCEDURE dbo.pri_radio_cad
    @aRadio int,
    @aSerial nvarchar(4000),
    @aModelo nvarchar(4000),
    @aIdStatus int,
    @aNovo int,
    @aUsuario int
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @serial nvarchar(4000) = UPPER(LTRIM(RTRIM(ISNULL(@aSerial, N''))));
    DECLARE @modelo nvarchar(4000) = UPPER(LTRIM(RTRIM(ISNULL(@aModelo, N''))));
    DECLARE @numero nvarchar(3) = RIGHT(N'000' + CAST(ISNULL(@aRadio, 0) AS nvarchar(11)), 3);
    DECLARE @msg nvarchar(2048);
    IF ISNULL(@aRadio, 0) NOT BETWEEN 1 AND 999
        THROW 50001, N'O número do rádio deve ter três dígitos, de 001 a 999', 1;
    IF @serial = N''
        THROW 50001, N'Informe o número de série do rádio', 1;
    IF LEN(@serial) > 30
        THROW 50001, N'O número de série aceita no máximo 30 caracteres', 1;
    IF LEN(@modelo) > 50
        THROW 50001, N'O modelo aceita no máximo 50 caracteres', 1;
    IF ISNULL(@aIdStatus, 0) NOT IN (1, 3, 4)
        THROW 50001, N'Situação do rádio inválida', 1;
    BEGIN TRANSACTION;
    IF @aNovo = 1 AND EXISTS (SELECT 1 FROM dbo.tb_radio WITH (UPDLOCK, HOLDLOCK) WHERE cd_radio = @aRadio)
    BEGIN
        SET @msg = N'Já existe um rádio com o número ' + @numero;
        THROW 50001, @msg, 1;
    END;
    IF ISNULL(@aNovo, 0) <> 1 AND NOT EXISTS (SELECT 1 FROM dbo.tb_radio WITH (UPDLOCK, HOLDLOCK) WHERE cd_radio = @aRadio)
    BEGIN
        SET @msg = N'Rádio ' + @numero + N' não cadastrado';
        THROW 50001, @msg, 1;
    END;
    DECLARE @locado bit = CASE WHEN EXISTS (SELECT 1 FROM dbo.tb_locacao_radio WITH (UPDLOCK, HOLDLOCK)
                                             WHERE cd_radio = @aRadio AND dt_devolucao IS NULL)
                               THEN 1 ELSE 0 END;
    IF @aIdStatus IN (3, 4) AND @locado = 1
        THROW 50001, N'O rádio está locado: só depois de devolvido pode ir para manutenção ou ser dado como extraviado', 1;
    IF @aNovo = 1
        INSERT INTO dbo.tb_radio (cd_radio, nr_serial, ds_modelo, id_status, dt_cadastro)
        VALUES (@aRadio, @serial, @modelo, @aIdStatus, GETDATE());
    ELSE
        UPDATE dbo.tb_radio
           SET nr_serial = @serial,
               ds_modelo = @modelo,
               id_status = CASE WHEN @locado = 1 THEN id_status ELSE @aIdStatus END
         WHERE cd_radio = @aRadio;
    COMMIT TRANSACTION;
    SELECT @aRadio AS CD_RADIO;
END;
GO

-- ---------------------------------------------------------------- rental corrections

-- Cancels a rental made by mistake, on the day it was made and while the
-- radio is still out: every movement of the courier account tied to the
-- rental gets its counter-entry (type 5), the payment received at the rental
-- gets a counter-entry in cash book 15 (type 5, the amount negative), the
-- rental is closed as cancelled (status 6) with the reason, and the radio is
-- free again. Nothing is deleted. Returns ID_LOCACAO and the courier's
-- balance after it (Vl_Saldo).
CREATE OR ALTER PROCEDURE dbo.pri_locacao_cancela
    @aIdLocacao int,
    @aMotivo nvarchar(4000),
    @aUsuario int
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @motivo nvarchar(4000) = LTRIM(RTRIM(ISNULL(@aMotivo, N'')));
    DECLARE @radio int, @matricula int, @locada datetime, @devolvida datetime, @cancelada datetime;
    DECLARE @pagamento decimal(12,2);
    IF NOT EXISTS (SELECT 1 FROM dbo.usuario
                    WHERE id_usuario = @aUsuario AND fl_ativo = 1 AND perfil = N'GERENTE')
        THROW 50001, N'Somente um gerente pode cancelar uma locação.', 1;
    BEGIN TRANSACTION;
    SELECT @radio = cd_radio, @matricula = nr_matricula, @locada = dt_locacao,
           @devolvida = dt_devolucao, @cancelada = dt_cancelamento, @pagamento = vl_pagamento
      FROM dbo.tb_locacao_radio WITH (UPDLOCK, HOLDLOCK)
     WHERE id_locacao = @aIdLocacao;
    IF @radio IS NULL
        THROW 50001, N'Locação não encontrada', 1;
    IF @cancelada IS NOT NULL
        THROW 50001, N'Esta locação já foi cancelada', 1;
    IF @devolvida IS NOT NULL
        THROW 50001, N'Este rádio já foi devolvido: só uma locação em aberto pode ser cancelada', 1;
    IF CAST(@locada AS date) <> CAST(GETDATE() AS date)
        THROW 50001, N'Só uma locação feita hoje pode ser cancelada', 1;
    IF @motivo = N''
        THROW 50001, N'Informe o motivo do cancelamento', 1;
    IF LEN(@motivo) > 200
        THROW 50001, N'O motivo aceita no máximo 200 caracteres', 1;

    INSERT INTO dbo.tb_movimento_motoqueiro (nr_matricula, id_locacao, fl_credito, vl_movimento,
                                             id_tipo_movimento, dt_lancamento, id_usuario)
    SELECT nr_matricula, id_locacao, 1 - fl_credito, vl_movimento, 5, GETDATE(), NULLIF(@aUsuario, 0)
      FROM dbo.tb_movimento_motoqueiro
     WHERE id_locacao = @aIdLocacao
       AND vl_movimento <> 0
     ORDER BY id_movimentacao;
    IF @pagamento > 0
        INSERT INTO dbo.tb_lancamento_caixa (id_caixa, id_tipo_lancamento, vl_lancamento, nr_matricula,
                                             dt_lancamento, id_usuario)
        VALUES (15, 5, -@pagamento, @matricula, GETDATE(), NULLIF(@aUsuario, 0));
    UPDATE dbo.tb_radio SET id_status = 1
     WHERE cd_radio = @radio AND id_status NOT IN (3, 4);
    UPDATE dbo.tb_locacao_radio
       SET dt_devolucao = GETDATE(),
           id_status = 6,
           dt_cancelamento = GETDATE(),
           ds_motivo_cancelamento = @motivo,
           id_usuario_cancelamento = NULLIF(@aUsuario, 0)
     WHERE id_locacao = @aIdLocacao;
    COMMIT TRANSACTION;

    SELECT @aIdLocacao AS ID_LOCACAO, CAST(vl_saldo AS decimal(32,2)) AS Vl_Saldo
      FROM dbo.tb_motoqueiro
     WHERE nr_matricula = @matricula;
END;
GO

-- A courier pays part or all of the debt without returning a radio: one
-- credit of the courier account (type 1) and one entry of cash book 15
-- (type 1), together. A value beyond the debt is refused. Returns
-- ID_MOVIMENTACAO and the balance after it (Vl_Saldo).
CREATE OR ALTER PROCEDURE dbo.pri_motoqueiro_recebimento
    @aMatricula int,
    @aValor float,
    @aUsuario int
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @valor decimal(12,2) = ROUND(ISNULL(@aValor, 0), 2);
    DECLARE @saldo decimal(32,2);
    IF NOT EXISTS (SELECT 1 FROM dbo.tb_motoqueiro WHERE nr_matricula = @aMatricula)
        THROW 50001, N'Motoqueiro não cadastrado', 1;
    IF @valor <= 0
        THROW 50001, N'Informe um valor maior que zero', 1;
    BEGIN TRANSACTION;
    SELECT @saldo = vl_saldo
      FROM dbo.tb_motoqueiro WITH (UPDLOCK, HOLDLOCK)
     WHERE nr_matricula = @aMatricula;
    IF @valor > -@saldo
        THROW 50001, N'O valor recebido é maior que a dívida do motoqueiro', 1;
    INSERT INTO dbo.tb_movimento_motoqueiro (nr_matricula, id_locacao, fl_credito, vl_movimento,
                                             id_tipo_movimento, dt_lancamento, id_usuario)
    VALUES (@aMatricula, NULL, 1, @valor, 1, GETDATE(), NULLIF(@aUsuario, 0));
    DECLARE @id int = CAST(SCOPE_IDENTITY() AS int);
    INSERT INTO dbo.tb_lancamento_caixa (id_caixa, id_tipo_lancamento, vl_lancamento, nr_matricula,
                                         dt_lancamento, id_usuario)
    VALUES (15, 1, @valor, @aMatricula, GETDATE(), NULLIF(@aUsuario, 0));
    COMMIT TRANSACTION;
    SELECT @id AS ID_MOVIMENTACAO, CAST(vl_saldo AS decimal(32,2)) AS Vl_Saldo
      FROM dbo.tb_motoqueiro
     WHERE nr_matricula = @aMatricula;
END;
GO

-- ---------------------------------------------------------------- sign-in

-- What the sign-in needs of the user whose login is @LOGIN: id, name, role,
-- the password hash (checked by the program), whether a new password is due,
-- whether active; nulls when the login names nobody. GERENTES counts the
-- active managers who can sign in: 0 on a new database, whose first start
-- makes the first manager.
CREATE OR ALTER PROCEDURE dbo.prs_usuario_acesso
    @LOGIN nvarchar(30)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @login_limpo nvarchar(30) = LTRIM(RTRIM(ISNULL(@LOGIN, N'')));
    SELECT TOP 1
           u.id_usuario      AS ID_USUARIO,
           u.nm_usuario      AS NM_USUARIO,
           u.login           AS LOGIN,
           u.perfil          AS PERFIL,
           u.senha_hash      AS SENHA_HASH,
           CAST(u.fl_trocar_senha AS int) AS FL_TROCAR_SENHA,
           CAST(u.fl_ativo AS int)        AS FL_ATIVO,
           (SELECT COUNT(*) FROM dbo.usuario g
             WHERE g.perfil = N'GERENTE' AND g.fl_ativo = 1 AND g.senha_hash IS NOT NULL) AS GERENTES
      FROM (SELECT 1 AS um) AS um
      LEFT JOIN dbo.usuario u ON u.login = @login_limpo AND @login_limpo <> N''
     ORDER BY u.id_usuario;
END;
GO

-- The first manager of a database that has none who can sign in; refused as
-- soon as an active manager with a password exists. Returns ID_USUARIO.
CREATE OR ALTER PROCEDURE dbo.pri_usuario_primeiro
    @NOME nvarchar(50),
    @LOGIN nvarchar(30),
    @SENHA_HASH nvarchar(200)
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    BEGIN TRANSACTION;
    IF EXISTS (SELECT 1 FROM dbo.usuario WITH (UPDLOCK, HOLDLOCK)
                WHERE perfil = N'GERENTE' AND fl_ativo = 1 AND senha_hash IS NOT NULL)
        THROW 50001, N'Já existe um gerente cadastrado.', 1;
    IF LTRIM(RTRIM(ISNULL(@NOME, N''))) = N'' OR LTRIM(RTRIM(ISNULL(@LOGIN, N''))) = N''
       OR ISNULL(@SENHA_HASH, N'') NOT LIKE N'$argon2id$%'
        THROW 50001, N'Informe o nome, o usuário e a senha.', 1;
    IF EXISTS (SELECT 1 FROM dbo.usuario WHERE login = LTRIM(RTRIM(@LOGIN)))
        THROW 50001, N'Já existe um usuário com este login.', 1;
    INSERT INTO dbo.usuario (nm_usuario, login, fl_ativo, senha_hash, perfil, fl_trocar_senha)
    VALUES (UPPER(LTRIM(RTRIM(@NOME))), LTRIM(RTRIM(@LOGIN)), 1, @SENHA_HASH, N'GERENTE', 0);
    DECLARE @id int = CAST(SCOPE_IDENTITY() AS int);
    INSERT INTO dbo.tb_auditoria (id_usuario, ds_acao, ds_tabela, id_registro, ds_valor_novo)
    VALUES (@id, N'PRIMEIRO GERENTE', N'usuario', @id,
            N'nome=' + UPPER(LTRIM(RTRIM(@NOME))) + N'; login=' + LTRIM(RTRIM(@LOGIN)) + N'; perfil=GERENTE');
    COMMIT TRANSACTION;
    SELECT @id AS ID_USUARIO;
END;
GO

-- The user's own new password, chosen at sign-in once the old one was
-- checked: the hash, the request for a new password cleared, an audit row
-- (without any password or hash).
CREATE OR ALTER PROCEDURE dbo.pri_usuario_senha
    @ID_USUARIO int,
    @SENHA_HASH nvarchar(200)
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    IF NOT EXISTS (SELECT 1 FROM dbo.usuario WHERE id_usuario = @ID_USUARIO AND fl_ativo = 1)
        THROW 50001, N'Usuário não cadastrado ou desativado.', 1;
    IF ISNULL(@SENHA_HASH, N'') NOT LIKE N'$argon2id$%'
        THROW 50001, N'Senha inválida.', 1;
    BEGIN TRANSACTION;
    UPDATE dbo.usuario SET senha_hash = @SENHA_HASH, fl_trocar_senha = 0 WHERE id_usuario = @ID_USUARIO;
    INSERT INTO dbo.tb_auditoria (id_usuario, ds_acao, ds_tabela, id_registro)
    VALUES (@ID_USUARIO, N'TROCA DE SENHA', N'usuario', @ID_USUARIO);
    COMMIT TRANSACTION;
END;
GO

-- A failed sign-in in the audit trail: the user whose login was typed, or
-- none when it names nobody. The typed text itself is never kept.
CREATE OR ALTER PROCEDURE dbo.pri_acesso_falha
    @LOGIN nvarchar(30)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @login_limpo nvarchar(30) = LTRIM(RTRIM(ISNULL(@LOGIN, N'')));
    DECLARE @id int = (SELECT MIN(id_usuario) FROM dbo.usuario
                        WHERE login = @login_limpo AND @login_limpo <> N'');
    INSERT INTO dbo.tb_auditoria (id_usuario, ds_acao, ds_tabela, id_registro)
    VALUES (@id, N'FALHA DE ACESSO', N'usuario', @id);
END;
GO

-- Called in the transaction of an order's correction, before the order is
-- changed: refuses a user who is not an active manager and writes the
-- correction to the audit trail, values before and after.
CREATE OR ALTER PROCEDURE dbo.pri_auditoria_pedido
    @ID_USUARIO int,
    @ID_PEDIDO int,
    @SOLICITANTE nvarchar(100),
    @VALOR decimal(9,2),
    @OBS nvarchar(200),
    @MOTO nvarchar(4)
AS
BEGIN
    SET NOCOUNT ON;
    IF NOT EXISTS (SELECT 1 FROM dbo.usuario
                    WHERE id_usuario = @ID_USUARIO AND fl_ativo = 1 AND perfil = N'GERENTE')
        THROW 50001, N'Somente um gerente pode corrigir pedidos.', 1;
    INSERT INTO dbo.tb_auditoria (id_usuario, ds_acao, ds_tabela, id_registro, ds_valor_antigo, ds_valor_novo)
    SELECT @ID_USUARIO, N'CORREÇÃO DE PEDIDO', N'pedido', p.id_pedido,
           N'solicitante=' + ISNULL(p.solicitante, N'') + N'; valor=' + CONVERT(nvarchar(20), CAST(ISNULL(p.valor, 0) AS decimal(12,2)))
               + N'; obs=' + ISNULL(p.obs, N'') + N'; motoqueiro=' + ISNULL(p.id_motoqueiro, N''),
           N'solicitante=' + ISNULL(@SOLICITANTE, N'') + N'; valor=' + CONVERT(nvarchar(20), CAST(ISNULL(@VALOR, 0) AS decimal(12,2)))
               + N'; obs=' + ISNULL(@OBS, N'') + N'; motoqueiro=' + LTRIM(RTRIM(ISNULL(@MOTO, N'')))
      FROM dbo.pedido p
     WHERE p.id_pedido = @ID_PEDIDO;
END;
GO

-- Called in the transaction that moves a route to another fare category,
-- before the route is changed: refuses a user who is not an active manager
-- and writes the change to the audit trail, category and fares before and
-- after.
CREATE OR ALTER PROCEDURE dbo.pri_auditoria_trajeto
    @ID_USUARIO int,
    @ID_TRAJETO int,
    @ID_CATEGORIA_VALOR int
AS
BEGIN
    SET NOCOUNT ON;
    IF NOT EXISTS (SELECT 1 FROM dbo.usuario
                    WHERE id_usuario = @ID_USUARIO AND fl_ativo = 1 AND perfil = N'GERENTE')
        THROW 50001, N'Somente um gerente pode mudar a categoria de valor de um trajeto.', 1;
    INSERT INTO dbo.tb_auditoria (id_usuario, ds_acao, ds_tabela, id_registro, ds_valor_antigo, ds_valor_novo)
    SELECT @ID_USUARIO, N'CATEGORIA DO TRAJETO', N'trajeto2009', t.id_trajeto,
           N'categoria=' + ISNULL(CONVERT(nvarchar(20), a.id_categoria_valor), N'') + N' ' + ISNULL(a.descricao, N'')
               + N'; dia=' + CONVERT(nvarchar(20), CAST(ISNULL(a.valorDia, 0) AS decimal(12,2)))
               + N'; noite=' + CONVERT(nvarchar(20), CAST(ISNULL(a.valorNoite, 0) AS decimal(12,2))),
           N'categoria=' + CONVERT(nvarchar(20), ISNULL(n.id_categoria_valor, @ID_CATEGORIA_VALOR)) + N' ' + ISNULL(n.descricao, N'')
               + N'; dia=' + CONVERT(nvarchar(20), CAST(ISNULL(n.valorDia, 0) AS decimal(12,2)))
               + N'; noite=' + CONVERT(nvarchar(20), CAST(ISNULL(n.valorNoite, 0) AS decimal(12,2)))
      FROM dbo.trajeto2009 t
      LEFT JOIN dbo.categoria_valor a ON a.id_categoria_valor = t.id_categoria_valor
      LEFT JOIN dbo.categoria_valor n ON n.id_categoria_valor = @ID_CATEGORIA_VALOR
     WHERE t.id_trajeto = @ID_TRAJETO;
END;
GO

-- The user registry's list: every user, active or not, by name, without
-- anything of their passwords but whether they have one.
CREATE OR ALTER PROCEDURE dbo.prs_usuarios
AS
BEGIN
    SET NOCOUNT ON;
    SELECT id_usuario AS ID_USUARIO,
           nm_usuario AS NM_USUARIO,
           ISNULL(login, N'') AS LOGIN,
           perfil AS PERFIL,
           CAST(fl_ativo AS int) AS FL_ATIVO,
           CASE WHEN senha_hash IS NULL THEN 0 ELSE 1 END AS TEM_SENHA,
           CAST(fl_trocar_senha AS int) AS FL_TROCAR_SENHA
      FROM dbo.usuario
     ORDER BY nm_usuario, id_usuario;
END;
GO

-- The user registry, for managers only (@ID_GERENTE, the signed-in user):
-- @ID_USUARIO 0 adds a user with a temporary password; another id changes
-- name, login, role and whether active, and with a hash gives a temporary
-- password (to be changed at the next sign-in). Never deletes; the last
-- active manager who can sign in stays one. Audit rows without passwords.
CREATE OR ALTER PROCEDURE dbo.pri_usuario_cad
    @ID_GERENTE int,
    @ID_USUARIO int,
    @NOME nvarchar(4000),
    @LOGIN nvarchar(4000),
    @PERFIL nvarchar(10),
    @FL_ATIVO int,
    @SENHA_HASH nvarchar(200)
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @nome nvarchar(4000) = UPPER(LTRIM(RTRIM(ISNULL(@NOME, N''))));
    DECLARE @login nvarchar(4000) = LTRIM(RTRIM(ISNULL(@LOGIN, N'')));
    DECLARE @ativo bit = CASE WHEN ISNULL(@FL_ATIVO, 0) <> 0 THEN 1 ELSE 0 END;
    DECLARE @id int = ISNULL(@ID_USUARIO, 0);
    DECLARE @hash nvarchar(200) = NULLIF(@SENHA_HASH, N'');
    IF NOT EXISTS (SELECT 1 FROM dbo.usuario
                    WHERE id_usuario = @ID_GERENTE AND fl_ativo = 1 AND perfil = N'GERENTE')
        THROW 50001, N'Somente um gerente pode alterar o cadastro de usuários.', 1;
    IF @nome = N'' OR @login = N''
        THROW 50001, N'Informe o nome e o login do usuário.', 1;
    IF LEN(@nome) > 50 OR LEN(@login) > 30
        THROW 50001, N'O nome aceita no máximo 50 caracteres e o login 30.', 1;
    IF ISNULL(@PERFIL, N'') NOT IN (N'OPERADOR', N'GERENTE')
        THROW 50001, N'O perfil deve ser OPERADOR ou GERENTE.', 1;
    BEGIN TRANSACTION;
    IF @id <> 0 AND NOT EXISTS (SELECT 1 FROM dbo.usuario WITH (UPDLOCK, HOLDLOCK) WHERE id_usuario = @id)
        THROW 50001, N'Usuário não cadastrado.', 1;
    IF EXISTS (SELECT 1 FROM dbo.usuario WITH (UPDLOCK, HOLDLOCK) WHERE login = @login AND id_usuario <> @id)
        THROW 50001, N'Já existe um usuário com este login.', 1;
    IF @id = 0 AND @hash IS NULL
        THROW 50001, N'Um usuário novo precisa de uma senha provisória.', 1;
    IF @hash IS NOT NULL AND @hash NOT LIKE N'$argon2id$%'
        THROW 50001, N'Senha inválida.', 1;
    IF @id <> 0 AND (@PERFIL <> N'GERENTE' OR @ativo = 0)
       AND EXISTS (SELECT 1 FROM dbo.usuario WHERE id_usuario = @id
                      AND perfil = N'GERENTE' AND fl_ativo = 1 AND senha_hash IS NOT NULL)
       AND NOT EXISTS (SELECT 1 FROM dbo.usuario WITH (UPDLOCK, HOLDLOCK) WHERE id_usuario <> @id
                          AND perfil = N'GERENTE' AND fl_ativo = 1 AND senha_hash IS NOT NULL)
        THROW 50001, N'Este é o último gerente ativo: cadastre outro gerente antes de mudá-lo.', 1;
    IF @id <> 0
    BEGIN
        INSERT INTO dbo.tb_auditoria (id_usuario, ds_acao, ds_tabela, id_registro, ds_valor_antigo, ds_valor_novo)
        SELECT @ID_GERENTE, N'ALTERAÇÃO DE USUÁRIO', N'usuario', u.id_usuario,
               N'nome=' + u.nm_usuario + N'; login=' + ISNULL(u.login, N'') + N'; perfil=' + u.perfil
                   + N'; ativo=' + CONVERT(nvarchar(1), CAST(u.fl_ativo AS int)),
               N'nome=' + @nome + N'; login=' + @login + N'; perfil=' + @PERFIL
                   + N'; ativo=' + CONVERT(nvarchar(1), CAST(@ativo AS int))
                   + CASE WHEN @hash IS NOT NULL THEN N'; senha provisória' ELSE N'' END
          FROM dbo.usuario u
         WHERE u.id_usuario = @id;
        UPDATE dbo.usuario
           SET nm_usuario = @nome, login = @login, perfil = @PERFIL, fl_ativo = @ativo,
               senha_hash = ISNULL(@hash, senha_hash),
               fl_trocar_senha = CASE WHEN @hash IS NOT NULL THEN 1 ELSE fl_trocar_senha END
         WHERE id_usuario = @id;
    END
    ELSE
    BEGIN
        INSERT INTO dbo.usuario (nm_usuario, login, fl_ativo, senha_hash, perfil, fl_trocar_senha)
        VALUES (@nome, @login, @ativo, @hash, @PERFIL, 1);
        SET @id = CAST(SCOPE_IDENTITY() AS int);
        INSERT INTO dbo.tb_auditoria (id_usuario, ds_acao, ds_tabela, id_registro, ds_valor_novo)
        VALUES (@ID_GERENTE, N'CADASTRO DE USUÁRIO', N'usuario', @id,
                N'nome=' + @nome + N'; login=' + @login + N'; perfil=' + @PERFIL
                    + N'; ativo=' + CONVERT(nvarchar(1), CAST(@ativo AS int)));
    END;
    COMMIT TRANSACTION;
    SELECT @id AS ID_USUARIO;
END;
GO

-- The audit trail between @INICIO and @FIM (both included), of one user
-- (@ID_USUARIO, 0: everybody), oldest first; for managers only.
CREATE OR ALTER PROCEDURE dbo.prs_auditoria
    @ID_GERENTE int,
    @INICIO nvarchar(19),
    @FIM nvarchar(19),
    @ID_USUARIO int
AS
BEGIN
    SET NOCOUNT ON;
    IF NOT EXISTS (SELECT 1 FROM dbo.usuario
                    WHERE id_usuario = @ID_GERENTE AND fl_ativo = 1 AND perfil = N'GERENTE')
        THROW 50001, N'Somente um gerente pode consultar a auditoria.', 1;
    DECLARE @de datetime = TRY_CONVERT(datetime, REPLACE(@INICIO, N'/', N'-'), 120);
    DECLARE @ate datetime = DATEADD(SECOND, 1, TRY_CONVERT(datetime, REPLACE(@FIM, N'/', N'-'), 120));
    SELECT a.id_auditoria AS ID_AUDITORIA,
           a.dt_evento AS DATA,
           ISNULL(u.nm_usuario, N'') AS USUARIO,
           a.ds_acao AS ACAO,
           a.ds_tabela AS TABELA,
           a.id_registro AS REGISTRO,
           a.ds_valor_antigo AS ANTES,
           a.ds_valor_novo AS DEPOIS
      FROM dbo.tb_auditoria a
      LEFT JOIN dbo.usuario u ON u.id_usuario = a.id_usuario
     WHERE a.dt_evento >= @de AND a.dt_evento < @ate
       AND (ISNULL(@ID_USUARIO, 0) = 0 OR a.id_usuario = @ID_USUARIO)
     ORDER BY a.id_auditoria;
END;
GO
