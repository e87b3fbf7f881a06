/*
 * Fills a newly created database with generated demo data for six companies, then builds its
 * indexes. FillDemo runs a Filler whose run() writes the reference tables first and the titles
 * last. This order is needed because receivables() and payables() draw from commitmentsOf_ and
 * accountsOf_, which the earlier steps fill. Each table is written by an Insert over the Filler's
 * single Db connection, and Inserts open at the same time share one transaction through Db's
 * counter. Dates are day indexes into a Calendar, and every random choice comes from the one
 * Random seeded with DemoOptions::seed.
 */
#include "Demo.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "Bitmap.h"
#include "Database.h"
#include "Random.h"
#include "Routines.h"
#include "Schema.h"
#include "core/DateTime.h"
#include "core/Exception.h"
#include "core/Strings.h"
#include "dbengine/Catalog.h"

namespace erpdb {

namespace {

// Rounds to cents: 3.14159 gives round(314.159) = 314, that is 3.14.
double Round2(double v) { return std::round(v * 100.0) / 100.0; }

// ---------------------------------------------------------------------------- raw SQLite

// One in-memory connection with every schema file attached under its name, tuned for a
// bulk fill (the files are new: a failed fill is thrown away, not repaired).
class Db {
public:
    // The connection's own database holds no tables, so every table name in the fill carries its
    // schema, as in tarbo_fin.banco. sys.db is not attached here, and each schema file gets a
    // 32768 KiB cache with no syncing.
    explicit Db(const std::string& dir) {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw core::Exception("Cannot open SQLite");
        for (const auto& s : SchemaNames()) {
            exec("ATTACH DATABASE " + core::QuotedStr(dbe::catalog::SchemaPath(dir, s)) + " AS " + s);
            exec("PRAGMA " + s + ".journal_mode = MEMORY");
            exec("PRAGMA " + s + ".synchronous = OFF");
            exec("PRAGMA " + s + ".cache_size = -32768");
        }
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : sqlite3_errmsg(db_);
            sqlite3_free(err);
            throw core::Exception("Demo fill: " + msg + " in: " + sql.substr(0, 200));
        }
    }
    // Returns 0 when the query yields no row; a table name that cannot be prepared throws.
    int64_t count(const std::string& table) {
        sqlite3_stmt* st = nullptr;
        std::string sql = "SELECT count(*) FROM " + table;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw core::Exception(sqlite3_errmsg(db_));
        int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        return n;
    }
    sqlite3* raw() { return db_; }

    // Tables filled together share one transaction: the first begins it, the last commits.
    void begin() {
        // open_ counts open Inserts and only the first one sends BEGIN. Three Inserts constructed
        // in a row give a single BEGIN and open_ = 3.
        if (open_++ == 0) exec("BEGIN");
    }
    void commit() {
        // COMMIT comes only with the last call: with open_ at 3, the first two calls just count
        // down.
        if (open_ > 0 && --open_ == 0) exec("COMMIT");
    }
    void rollback() {
        // Drops the whole shared transaction, and with it the rows of every open Insert. Later
        // commit() calls find open_ at 0 and do nothing.
        if (open_ > 0) {
            open_ = 0;
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

private:
    sqlite3* db_ = nullptr;
    int open_ = 0;
};

// Passed to row() to store SQL NULL in that column.
struct Null {};
// Points at the bytes to store as a BLOB, and a null pointer stores NULL. The string must stay
// alive until row() has run.
struct Blob {
    const std::string* bytes;
};

using Progress = std::function<void(const std::string&, int64_t, int64_t)>;

// Bulk insert into one table: one prepared statement, one transaction.
class Insert {
public:
    // Prepares 'INSERT INTO <table> VALUES (?,...,?)' with `columns` placeholders, so each row
    // must give its values in the table's column order. `planned` only feeds the progress
    // callback. `progress` is held by reference and must outlive the Insert.
    Insert(Db& db, std::string table, int columns, int64_t planned, const Progress& progress)
        : db_(db), table_(std::move(table)), planned_(planned), progress_(progress) {
        std::string sql = "INSERT INTO " + table_ + " VALUES (";
        for (int i = 0; i < columns; ++i) sql += i ? ",?" : "?";
        sql += ")";
        db_.begin();
        if (sqlite3_prepare_v2(db_.raw(), sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
            throw core::Exception("Demo fill: " + std::string(sqlite3_errmsg(db_.raw())) + " in: " + sql);
    }
    // An Insert destroyed without finish(), as when an exception unwinds the fill, rolls back the
    // shared transaction. Every table not yet committed is lost with it.
    ~Insert() {
        sqlite3_finalize(st_);
        if (!done_) db_.rollback();
    }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    template <class... A>
    void row(const A&... values) {
        // Binds the values to placeholders 1..N in argument order through the bind overloads.
        // sqlite3_reset keeps old bindings, so a row that passes fewer values reuses the previous
        // row's values for the rest.
        int i = 1;
        (bind(i++, values), ...);
        if (sqlite3_step(st_) != SQLITE_DONE)
            throw core::Exception("Demo fill of " + table_ + ": " + sqlite3_errmsg(db_.raw()));
        sqlite3_reset(st_);
        ++rows_;
        // Progress is reported every 50000 rows, so a 120000-row table reports at 50000 and
        // 100000, each time with `planned` as the expected total.
        if (progress_ && rows_ % 50000 == 0) progress_(table_, rows_, planned_);
    }
    void finish() {
        // The statement is finalized before commit(), and done_ tells the destructor not to roll
        // back. The last report gives the actual row count as both done and total.
        sqlite3_finalize(st_);
        st_ = nullptr;
        db_.commit();
        done_ = true;
        if (progress_) progress_(table_, rows_, rows_);
    }
    int64_t rows() const { return rows_; }

private:
    void bind(int i, int v) { sqlite3_bind_int64(st_, i, v); }
    void bind(int i, int64_t v) { sqlite3_bind_int64(st_, i, v); }
    void bind(int i, double v) { sqlite3_bind_double(st_, i, v); }
    void bind(int i, Null) { sqlite3_bind_null(st_, i); }
    // SQLITE_STATIC means SQLite does not copy the text, so the pointer must stay valid until the
    // step. Callers pass literals and fields of the static reference tables.
    void bind(int i, const char* v) { sqlite3_bind_text(st_, i, v, -1, SQLITE_STATIC); }
    // SQLITE_TRANSIENT copies the text, so temporaries such as std::to_string results can be
    // passed.
    void bind(int i, const std::string& v) {
        sqlite3_bind_text(st_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    // A null pointer is NULL: used for optional dates taken from the calendar.
    void bind(int i, const std::string* v) {
        // Not copied: callers pass Calendar::at entries, which live as long as the Filler's
        // calendar.
        if (v)
            sqlite3_bind_text(st_, i, v->c_str(), static_cast<int>(v->size()), SQLITE_STATIC);
        else
            sqlite3_bind_null(st_, i);
    }
    void bind(int i, Blob b) {
        if (b.bytes)
            sqlite3_bind_blob(st_, i, b.bytes->data(), static_cast<int>(b.bytes->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(st_, i);
    }
    template <class T>
    void bind(int i, const std::optional<T>& v) {
        if (v)
            bind(i, *v);
        else
            sqlite3_bind_null(st_, i);
    }

    Db& db_;
    std::string table_;
    int64_t planned_;
    const Progress& progress_;
    sqlite3_stmt* st_ = nullptr;
    int64_t rows_ = 0;
    bool done_ = false;
};

// ---------------------------------------------------------------------------- calendar

// Every day of the data, as the DATE text the engine stores ("YYYY-MM-DD 00:00:00").
class Calendar {
public:
    // Day 0 is 1 January of the year before `today`, and today_ is today's offset from it. The
    // table runs daysAfter days past today, so due dates after today still have text. Example: if
    // today is day 500, a daysAfter of 200 gives 701 entries, numbered 0 to 700.
    Calendar(core::TDateTime today, int daysAfter) {
        core::DateParts p = core::DecodeDateTime(today);
        first_ = static_cast<int>(core::EncodeDate(p.year - 1, 1, 1));
        today_ = static_cast<int>(today) - first_;
        int n = today_ + daysAfter + 1;
        text_.reserve(static_cast<size_t>(n));
        for (int d = 0; d < n; ++d) text_.push_back(core::ToIsoText(first_ + d));
    }
    int today() const { return today_; }
    int last() const { return static_cast<int>(text_.size()) - 1; }
    // Days out of range are clamped: with 701 entries, at(-3) gives day 0 and at(750) gives day
    // 700.
    const std::string& at(int d) const { return text_[static_cast<size_t>(std::clamp(d, 0, last()))]; }
    // Day 0 of the count (30/12/1899) was a Saturday.
    bool businessDay(int d) const { return (first_ + d) % 7 >= 2; }
    // Gives the year printed in commitment descriptions.
    int year(int d) const { return core::DecodeDateTime(first_ + d).year; }

private:
    int first_ = 0;
    int today_ = 0;
    std::vector<std::string> text_;
};

// ---------------------------------------------------------------------------- reference data

struct Company {
    int code;
    const char* razao;
    const char* fantasia;
    // Letters drawn by MakeLogoBmp; companies 4 and 6 both use TC.
    const char* initials;
    const char* cidade;
    const char* uf;
    const char* endereco;
    Rgb colour;
    double weight;  // share of the titles
    // When false, no bitmap is made and the logo column is NULL.
    bool logo;
};

// Codes run from 1 to 6 in list order, which companyWeight relies on when it indexes by code - 1.
// The weights 0.34+0.22+0.16+0.12+0.10+0.06 add up to 1.0.
const std::vector<Company>& Companies() {
    static const std::vector<Company> companies = {
        {1,
         "Comércio de Alimentos São João Ltda",
         "Supermercados São João",
         "SJ",
         "Curitiba",
         "PR",
         "Rua XV de Novembro, 1280",
         {0, 90, 60},
         0.34,
         true},
        {2,
         "Distribuidora de Bebidas Paraná S.A.",
         "Bebidas Paraná",
         "BP",
         "Londrina",
         "PR",
         "Avenida Tiradentes, 4500",
         {180, 30, 40},
         0.22,
         true},
        {3,
         "Indústria Metalúrgica Guaraú Ltda",
         "Metalúrgica Guaraú",
         "MG",
         "Joinville",
         "SC",
         "Rua Dona Francisca, 8300 - Distrito Industrial",
         {40, 60, 130},
         0.16,
         true},
        {4,
         "Transportes Irmãos Conceição Ltda",
         "Transportes Conceição",
         "TC",
         "Ponta Grossa",
         "PR",
         "Rodovia BR-376, km 502",
         {230, 120, 0},
         0.12,
         true},
        {5,
         "Agropecuária Vale do Açaí Ltda",
         "Vale do Açaí",
         "VA",
         "Cascavel",
         "PR",
         "Estrada Velha de Guaíra, s/n",
         {90, 140, 30},
         0.10,
         true},
        {6,
         "Farmácia Três Corações Ltda - ME",
         "Farmácia Três Corações",
         "TC",
         "São José dos Pinhais",
         "PR",
         "Rua Joinville, 2210",
         {0, 120, 170},
         0.06,
         false},
    };
    return companies;
}

// CNPJ with its two check digits, from an eight-digit root and a branch number.
std::string Cnpj(int root, int branch) {
    // Twelve digits: the root padded to eight and the branch to four. Each round weights the
    // digits so far; if the sum mod 11 is below 2 it appends 0, otherwise 11 minus the remainder.
    // Example: Cnpj(11345678, 1) has a first sum of 218, and 218 mod 11 = 9 gives 2. The second
    // sum over thirteen digits is also 218, giving 2 again, so the result is 11.345.678/0001-22.
    char base[16];
    std::snprintf(base, sizeof base, "%08d%04d", root % 100000000, branch % 10000);
    std::vector<int> d;
    for (char c : std::string(base)) d.push_back(c - '0');
    for (int round = 0; round < 2; ++round) {
        const int weightsA[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        // The second round weights thirteen digits because it includes the first check digit.
        const int weightsB[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        const int* w = round == 0 ? weightsA : weightsB;
        int sum = 0;
        for (size_t i = 0; i < d.size(); ++i) sum += d[i] * w[i];
        int r = sum % 11;
        d.push_back(r < 2 ? 0 : 11 - r);
    }
    // The 18 characters of NN.NNN.NNN/NNNN-NN plus the terminator.
    char out[19];
    std::snprintf(out, sizeof out, "%d%d.%d%d%d.%d%d%d/%d%d%d%d-%d%d", d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7],
                  d[8], d[9], d[10], d[11], d[12], d[13]);
    return out;
}

struct Account {
    int code;
    const char* conta;
    const char* descricao;
    char tipo;      // S synthetic, A analytic
    char natureza;  // D debit, C credit
};

// The codes 1 to 44 are the numbers that CommitmentGroups() lists in its accounts.
const std::vector<Account>& Chart() {
    static const std::vector<Account> chart = {
        {1, "1", "ATIVO", 'S', 'D'},
        {2, "1.1", "ATIVO CIRCULANTE", 'S', 'D'},
        {3, "1.1.1", "DISPONÍVEL", 'S', 'D'},
        {4, "1.1.1.01", "Caixa Geral", 'A', 'D'},
        {5, "1.1.1.02", "Bancos Conta Movimento", 'A', 'D'},
        {6, "1.1.1.03", "Aplicações Financeiras de Liquidez Imediata", 'A', 'D'},
        {7, "1.1.2", "CLIENTES", 'S', 'D'},
        {8, "1.1.2.01", "Duplicatas a Receber", 'A', 'D'},
        {9, "1.1.2.02", "Cheques a Receber", 'A', 'D'},
        {10, "1.1.3", "OUTROS CRÉDITOS", 'S', 'D'},
        {11, "1.1.3.01", "Adiantamentos a Fornecedores", 'A', 'D'},
        {12, "1.1.3.02", "Adiantamentos a Empregados", 'A', 'D'},
        {13, "1.1.3.03", "ICMS a Recuperar", 'A', 'D'},
        {14, "1.1.3.04", "PIS e COFINS a Recuperar", 'A', 'D'},
        {15, "1.1.3.05", "Empréstimos a Empresas Ligadas", 'A', 'D'},
        {16, "1.1.4", "ESTOQUES", 'S', 'D'},
        {17, "1.1.4.01", "Mercadorias para Revenda", 'A', 'D'},
        {18, "1.1.4.02", "Matérias-Primas", 'A', 'D'},
        {19, "1.2", "ATIVO NÃO CIRCULANTE", 'S', 'D'},
        {20, "1.2.1.01", "Depósitos Judiciais", 'A', 'D'},
        {21, "2", "PASSIVO", 'S', 'C'},
        {22, "2.1", "PASSIVO CIRCULANTE", 'S', 'C'},
        {23, "2.1.1", "FORNECEDORES", 'S', 'C'},
        {24, "2.1.1.01", "Fornecedores Nacionais", 'A', 'C'},
        {25, "2.1.2", "OBRIGAÇÕES TRABALHISTAS", 'S', 'C'},
        {26, "2.1.2.01", "Salários a Pagar", 'A', 'C'},
        {27, "2.1.2.02", "INSS a Recolher", 'A', 'C'},
        {28, "2.1.2.03", "FGTS a Recolher", 'A', 'C'},
        {29, "2.1.3", "OBRIGAÇÕES TRIBUTÁRIAS", 'S', 'C'},
        {30, "2.1.3.01", "ICMS a Recolher", 'A', 'C'},
        {31, "2.1.3.02", "PIS e COFINS a Recolher", 'A', 'C'},
        {32, "2.1.3.03", "IRPJ e CSLL a Recolher", 'A', 'C'},
        {33, "2.1.4", "EMPRÉSTIMOS E FINANCIAMENTOS", 'S', 'C'},
        {34, "2.1.4.01", "Empréstimos Bancários", 'A', 'C'},
        {35, "2.1.4.02", "Financiamentos FINAME", 'A', 'C'},
        {36, "2.1.5.01", "Aluguéis a Pagar", 'A', 'C'},
        {37, "3", "RECEITAS", 'S', 'C'},
        {38, "3.1.1.01", "Receita de Vendas de Mercadorias", 'A', 'C'},
        {39, "3.1.1.02", "Receita de Prestação de Serviços", 'A', 'C'},
        {40, "4", "DESPESAS", 'S', 'D'},
        {41, "4.1.1.01", "Despesas com Pessoal", 'A', 'D'},
        {42, "4.1.1.02", "Energia Elétrica e Água", 'A', 'D'},
        {43, "4.1.1.03", "Manutenção de Veículos", 'A', 'D'},
        {44, "4.1.1.04", "Material de Expediente", 'A', 'D'},
    };
    return chart;
}

struct CommitmentGroup {
    int code;
    const char* descricao;
    const char* tipo;  // "A", "P", "R" or none
    // Codes from Chart(); each commitment of the group draws its account from these.
    std::vector<int> accounts;
};

// The tipo letters key commitmentsOf_; group 12 has none and is filed under 'N'.
const std::vector<CommitmentGroup>& CommitmentGroups() {
    static const std::vector<CommitmentGroup> groups = {
        {1, "Adiantamentos a Fornecedores", "A", {11}},
        {2, "Adiantamentos a Empregados", "A", {12}},
        {3, "Tributos a Recuperar", "A", {13, 14}},
        {4, "Empréstimos a Empresas Ligadas", "A", {15, 20}},
        {5, "Fornecedores", "P", {24}},
        {6, "Folha de Pagamento e Encargos", "P", {26, 27, 28}},
        {7, "Tributos a Recolher", "P", {30, 31, 32}},
        {8, "Empréstimos e Financiamentos", "P", {34, 35}},
        {9, "Aluguéis", "P", {36}},
        {10, "Despesas Operacionais", "R", {41, 42, 43, 44}},
        {11, "Receitas", "R", {38, 39}},
        {12, "Diversos", nullptr, {44}},
    };
    return groups;
}

struct Family {
    int code;
    const char* descricao;
    const char* unidade;
    double price;                // median unit cost
    std::vector<int> companies;  // companies that keep it in stock
    double directUse;            // share of materials of direct application
    // Pairs of a group name and its item names; each pair becomes one tarbo_mat.grupo row.
    std::vector<std::pair<const char*, std::vector<const char*>>> groups;
};

// Family codes run from 1 to 8 in list order, which the re-filing in materials() relies on when it
// takes fam.code % 8 + 1.
const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {1,
         "Alimentos",
         "UN",
         9.0,
         {1},
         0.02,
         {{"Grãos e Cereais",
           {"Arroz Tipo 1 5kg", "Feijão Carioca 1kg", "Feijão Preto 1kg", "Milho de Pipoca 500g",
            "Aveia em Flocos 250g"}},
          {"Mercearia",
           {"Açúcar Cristal 5kg", "Café Torrado e Moído 500g", "Óleo de Soja 900ml", "Farinha de Trigo 1kg",
            "Macarrão Espaguete 500g", "Sal Refinado 1kg"}},
          {"Laticínios",
           {"Leite UHT Integral 1L", "Queijo Muçarela kg", "Manteiga com Sal 200g", "Creme de Leite 200g"}}}},
        {2,
         "Bebidas",
         "CX",
         32.0,
         {1, 2},
         0.0,
         {{"Refrigerantes",
           {"Refrigerante Cola 2L", "Refrigerante Guaraná 2L", "Água Mineral sem Gás 500ml",
            "Água Mineral com Gás 500ml"}},
          {"Sucos", {"Suco de Laranja Integral 1L", "Néctar de Uva 1L", "Suco de Maracujá Concentrado 500ml"}},
          {"Cervejas", {"Cerveja Pilsen Lata 350ml", "Cerveja Puro Malte Long Neck 355ml", "Chope em Barril 50L"}}}},
        {3,
         "Limpeza e Higiene",
         "UN",
         7.5,
         {1, 6},
         0.25,
         {{"Limpeza", {"Detergente Neutro 500ml", "Água Sanitária 2L", "Desinfetante Pinho 2L", "Sabão em Pó 1kg"}},
          {"Higiene Pessoal",
           {"Papel Higiênico Folha Dupla c/ 12", "Sabonete Glicerinado 90g", "Creme Dental 90g",
            "Fralda Descartável G"}}}},
        {4,
         "Material de Escritório",
         "UN",
         22.0,
         {3, 4},
         0.6,
         {{"Papelaria",
           {"Papel Sulfite A4 500 folhas", "Caneta Esferográfica Azul", "Grampeador 26/6",
            "Pasta Suspensa Marmorizada"}},
          {"Informática", {"Toner para Impressora Laser", "Mouse Óptico USB", "Cabo de Rede Cat6 (m)"}}}},
        {5,
         "Peças e Componentes",
         "PC",
         160.0,
         {3, 4},
         0.05,
         {{"Peças de Veículos",
           {"Filtro de Óleo", "Pastilha de Freio", "Correia Dentada", "Pneu 295/80 R22,5", "Bateria 150Ah"}},
          {"Componentes Mecânicos",
           {"Rolamento 6205", "Parafuso Sextavado M10 (cento)", "Porca Autotravante M10 (cento)",
            "Mancal de Rolamento"}}}},
        {6,
         "Matéria-Prima Metálica",
         "KG",
         11.0,
         {3},
         0.0,
         {{"Chapas e Bobinas", {"Chapa de Aço Carbono 3mm", "Bobina Galvanizada 0,5mm", "Chapa Inox 304 2mm"}},
          {"Perfis e Tubos", {"Tubo Quadrado 40x40", "Cantoneira 2 pol.", "Barra Chata 1/4 pol."}}}},
        {7,
         "Insumos Agrícolas",
         "SC",
         140.0,
         {5},
         0.1,
         {{"Fertilizantes", {"Adubo NPK 10-10-10 50kg", "Ureia Agrícola 50kg", "Calcário Dolomítico t"}},
          {"Sementes e Defensivos",
           {"Semente de Soja 40kg", "Semente de Milho Híbrido 20kg", "Herbicida Glifosato 20L"}}}},
        {8,
         "Combustíveis e Lubrificantes",
         "LT",
         6.2,
         {4, 5},
         0.15,
         {{"Combustíveis", {"Óleo Diesel S10", "Gasolina Comum", "Arla 32"}},
          {"Lubrificantes", {"Óleo Lubrificante 15W40", "Graxa de Rolamento kg"}}}},
    };
    return families;
}

// Appended to an item name to make each material's description.
const std::vector<const char*>& Variants() {
    static const std::vector<const char*> v = {
        "Marca Própria",    "Premium",    "Econômico",           "Linha Profissional",
        "Importado",        "Nacional",   "Fornecedor Regional", "Embalagem Econômica",
        "Linha Industrial", "Tradicional"};
    return v;
}

struct Warehouse {
    int code;
    int company;
    const char* nome;
    // An inactive warehouse's stock movements stop half-way through the period.
    bool active;
};

// Warehouses 4, 11 and 15 are inactive; the company numbers are Companies() codes.
const std::vector<Warehouse>& Warehouses() {
    static const std::vector<Warehouse> w = {
        {1, 1, "Almoxarifado Central", true},
        {2, 1, "Depósito Loja Centro", true},
        {3, 1, "Depósito Loja Boqueirão", true},
        {4, 1, "Depósito Portão (desativado)", false},
        {5, 2, "Armazém Londrina", true},
        {6, 2, "Depósito de Vasilhames", true},
        {7, 2, "Centro de Distribuição Maringá", true},
        {8, 3, "Almoxarifado de Matéria-Prima", true},
        {9, 3, "Almoxarifado de Manutenção", true},
        {10, 3, "Expedição de Produtos Acabados", true},
        {11, 3, "Almoxarifado Galpão 2 (inativo)", false},
        {12, 4, "Almoxarifado da Garagem", true},
        {13, 4, "Depósito de Pneus e Peças", true},
        {14, 5, "Armazém de Insumos Agrícolas", true},
        {15, 5, "Silo Fazenda Boa Vista (inativo)", false},
        {16, 6, "Estoque da Loja", true},
    };
    return w;
}

struct Bank {
    int code;
    const char* nome;
};

// These codes are the ones the account plans in banks() name; each bank gets two agencies.
const std::vector<Bank>& Banks() {
    static const std::vector<Bank> b = {
        {1, "Banco do Brasil S.A."},  {33, "Banco Santander (Brasil) S.A."}, {104, "Caixa Econômica Federal"},
        {237, "Banco Bradesco S.A."}, {341, "Itaú Unibanco S.A."},           {748, "Banco Cooperativo Sicredi S.A."},
    };
    return b;
}

struct Especie {
    int code;
    const char* sigla;
    const char* descricao;
};

// Codes 1 to 8, which receivables() and payables() use as especie.
const std::vector<Especie>& Especies() {
    static const std::vector<Especie> e = {
        {1, "DM", "Duplicata Mercantil"},
        {2, "DS", "Duplicata de Serviço"},
        {3, "BOL", "Boleto Bancário"},
        {4, "CH", "Cheque"},
        {5, "NP", "Nota Promissória"},
        {6, "REC", "Recibo"},
        {7, "FAT", "Fatura"},
        {8, "GUIA", "Guia de Recolhimento"},
    };
    return e;
}

// ---------------------------------------------------------------------------- the fill

class Filler {
public:
    // The calendar runs 200 days past today. A scale below 1 becomes 1 here as well as being
    // refused by FillDemo.
    Filler(const std::string& dir, const DemoOptions& o, core::TDateTime today)
        : db_(dir), opt_(o), rnd_(o.seed), cal_(today, 200), scale_(std::max(1, o.scale)) {}

    DemoResult run() {
        // This order is required: commitments() fills commitmentsOf_ and banks() fills
        // accountsOf_, and receivables() and payables() read both.
        companies();
        users();
        accounts();
        commitments();
        banks();
        materials();
        receivables();
        payables();
        DemoResult r;
        // Lists the tables in the order they were finished, each with its actual row count.
        for (const auto& [table, n] : counts_) r.rows.emplace_back(table, n);
        return r;
    }

private:
    // Commits through Insert::finish and records the table's count.
    void done(Insert& ins, const std::string& table) {
        ins.finish();
        counts_.emplace_back(table, ins.rows());
    }

    double companyWeight(int c) const { return Companies()[static_cast<size_t>(c - 1)].weight; }

    int pickCompany() {
        std::vector<double> w;
        for (const auto& c : Companies()) w.push_back(c.weight);
        return Companies()[rnd_.weighted(w)].code;
    }

    // Most titles belong to their own branch; a few to a sister branch, a handful to none.
    std::optional<int64_t> localCompany(int company) {
        // If r is below 0.01 the local company is NULL; from 0.01 to 0.10 it is any company code
        // from 1 to 6, possibly the same one; otherwise it is the title's own company.
        double r = rnd_.real();
        if (r < 0.01) return std::nullopt;
        if (r < 0.10) return static_cast<int64_t>(rnd_.between(1, static_cast<int64_t>(Companies().size())));
        return static_cast<int64_t>(company);
    }

    void companies() {
        // Ten columns per company. The CNPJ root is 10234567 + code * 1111111, so company 1 gets
        // 11345678 with branch 0001. Company 6 is the one marked N and has no logo.
        Insert ins(db_, "tarbo_fis.empresa", 10, 6, opt_.progress);
        for (const auto& c : Companies()) {
            // `logo` must stay alive until row() runs, because the Blob only points at it.
            std::string logo = c.logo ? MakeLogoBmp(c.initials, c.colour) : std::string();
            ins.row(c.code, c.razao, c.fantasia, Cnpj(10234567 + c.code * 1111111, 1),
                    std::to_string(9010000 + c.code * 7331), c.endereco, c.cidade, c.uf, c.code == 6 ? "N" : "S",
                    Blob{c.logo ? &logo : nullptr});
        }
        done(ins, "tarbo_fis.empresa");
    }

    void users() {
        // Every demo user is stored with a NULL third column and active = 1.
        Insert u(db_, "tarbo.usuario", 4, 3, opt_.progress);
        for (const auto& d : DemoUsers()) u.row(d.name, d.fullName, Null{}, 1);
        done(u, "tarbo.usuario");
        // One row per user-company pair: five for CONTADOR and two for ASSISTENTE.
        Insert p(db_, "tarbo.usuario_empresa", 2, 10, opt_.progress);
        for (const auto& d : DemoUsers())
            for (int c : d.companies) p.row(d.name, c);
        done(p, "tarbo.usuario_empresa");
    }

    void accounts() {
        Insert ins(db_, "tarbo_fis.conta_contabil", 5, 50, opt_.progress);
        // tipo and natureza are single characters, stored as one-letter strings.
        for (const auto& a : Chart())
            ins.row(a.code, a.conta, a.descricao, std::string(1, a.tipo), std::string(1, a.natureza));
        done(ins, "tarbo_fis.conta_contabil");
    }

    // Commitments of every company and group; titles of origins D and T point at them.
    void commitments() {
        Insert g(db_, "tarbo_ger.grupo_empenho", 3, 12, opt_.progress);
        for (const auto& grp : CommitmentGroups())
            g.row(grp.code, grp.descricao, grp.tipo ? std::optional<std::string>(grp.tipo) : std::nullopt);
        done(g, "tarbo_ger.grupo_empenho");

        // perGroup is 2 at scales 1 to 4, 3 from scale 5 and 4 from scale 10. With 6 companies and
        // 12 groups, scale 1 gives 144 commitments numbered from 1.
        const int perGroup = 2 + scale_ / 5;
        Insert e(db_, "tarbo_ger.empenho", 7, static_cast<int64_t>(perGroup) * 12 * 6, opt_.progress);
        int code = 0;
        for (const auto& c : Companies()) {
            for (const auto& grp : CommitmentGroups()) {
                for (int i = 0; i < perGroup; ++i) {
                    ++code;
                    std::optional<int64_t> account;
                    // When chance(0.04) is drawn the account stays NULL; otherwise it is one of
                    // the group's accounts.
                    if (!rnd_.chance(0.04)) account = rnd_.pick(grp.accounts);
                    int day = static_cast<int>(rnd_.between(0, cal_.today()));
                    char desc[160];
                    // Example: commitment 7 of group Fornecedores reads 'Empenho Y/0007 -
                    // Fornecedores', where Y is the year of its day.
                    std::snprintf(desc, sizeof desc, "Empenho %d/%04d - %s", cal_.year(day), code, grp.descricao);
                    e.row(code, grp.code, account, c.code, std::string(desc), &cal_.at(day),
                          Round2(rnd_.lognormal(25000.0 * scale_ * c.weight, 0.6)));
                    // A group without tipo is filed under 'N', the key that commitment() is given
                    // for titles of none of the types A, P and R.
                    std::string type = grp.tipo ? grp.tipo : "N";
                    commitmentsOf_[{c.code, type[0]}].push_back(code);
                }
            }
        }
        done(e, "tarbo_ger.empenho");
    }

    // Returns NULL when the company has no commitment of that type, so a title or cost line may
    // reference none.
    std::optional<int64_t> commitment(int company, char type) {
        auto it = commitmentsOf_.find({company, type});
        if (it == commitmentsOf_.end() || it->second.empty()) return std::nullopt;
        return static_cast<int64_t>(rnd_.pick(it->second));
    }

    void banks() {
        Insert b(db_, "tarbo_fin.banco", 2, 6, opt_.progress);
        for (const auto& bank : Banks()) b.row(bank.code, bank.nome);
        done(b, "tarbo_fin.banco");

        static const char* const kCities[][2] = {{"Curitiba", "PR"},     {"Londrina", "PR"}, {"Joinville", "SC"},
                                                 {"Ponta Grossa", "PR"}, {"Cascavel", "PR"}, {"Maringá", "PR"}};
        Insert a(db_, "tarbo_fin.agencia", 7, 12, opt_.progress);
        int agency = 0;
        for (const auto& bank : Banks())
            for (int i = 0; i < 2; ++i) {
                ++agency;
                // The city is (agency * 7 + i) % 6. Agency 1 on pass 0 gives 7 % 6 = 1 (Londrina),
                // and agency 2 on pass 1 gives 15 % 6 = 3 (Ponta Grossa).
                const auto& city = kCities[(agency * 7 + i) % 6];
                char num[8];
                std::snprintf(num, sizeof num, "%04d", static_cast<int>(rnd_.between(100, 4999)));
                a.row(agency, bank.code, std::string(num), std::to_string(rnd_.between(0, 9)),
                      std::string(city[0]) + " - Centro", city[0], city[1]);
                // Lets each bank account below pick an agency of its own bank.
                agenciesOf_[bank.code].push_back(agency);
            }
        done(a, "tarbo_fin.agencia");

        struct Plan {
            const char* name;
            int bank;
            bool active;
            int fluxo;
            bool opening;  // has an opening balance and movements
            double share;  // of the company's cash
        };
        Insert cc(db_, "tarbo_fin.conta_corrente", 11, 30, opt_.progress);
        Insert sc(db_, "tarbo_fin.saldo_conta", 5, static_cast<int64_t>(cal_.today()) * 30, opt_.progress);
        int account = 0;
        int64_t movement = 0;
        std::vector<std::pair<double, double>> dayTotals(static_cast<size_t>(cal_.today() + 1), {0.0, 0.0});
        for (const auto& c : Companies()) {
            // Every company starts with these five plans. Company 5 adds a new account with no
            // opening balance and company 6 keeps only the first two, giving 28 accounts in all.
            std::vector<Plan> plans = {{"Conta Movimento", 1, true, 1, true, 0.45},
                                       {"Cobrança", 237, true, 1, true, 0.30},
                                       {"Pagamentos", 341, true, 1, true, 0.20},
                                       {"Aplicação Automática", 104, true, 0, true, 0.60},
                                       {"Conta Encerrada", 33, false, 1, true, 0.05}};
            if (c.code == 5) plans.push_back({"Conta Nova Cooperativa", 748, true, 1, false, 0.0});
            if (c.code == 6) plans.resize(2);
            for (const auto& p : plans) {
                ++account;
                // Every plan names a bank code present in Banks(), so find_if finds an element for
                // every plan listed here.
                const Bank& bank =
                    *std::find_if(Banks().begin(), Banks().end(), [&](const Bank& b) { return b.code == p.bank; });
                char number[16];
                std::snprintf(number, sizeof number, "%05d", static_cast<int>(rnd_.between(10000, 99999)));
                std::optional<std::string> digit;
                if (!rnd_.chance(0.2)) digit = std::to_string(rnd_.between(0, 9));
                std::string shortBank = bank.code == 1     ? "BB"
                                        : bank.code == 33  ? "Santander"
                                        : bank.code == 104 ? "Caixa"
                                        : bank.code == 237 ? "Bradesco"
                                        : bank.code == 341 ? "Itaú"
                                                           : "Sicredi";
                // Example: company 1 at scale 1 for Conta Movimento gives 900000 * 0.34 * 0.45 =
                // 137700. The opening balance is 0.8 to 1.2 times that.
                const double target = 900000.0 * scale_ * c.weight * p.share;
                std::optional<double> opening;
                if (p.opening) opening = Round2(target * (0.8 + 0.4 * rnd_.real()));
                cc.row(account, rnd_.pick(agenciesOf_[bank.code]), c.code, std::string(number), digit,
                       shortBank + " " + p.name, p.active ? "S" : "N", p.fluxo, opening,
                       p.opening ? &cal_.at(0) : nullptr, 5);
                // Only active accounts with fluxo 1 receive receipts and payments through
                // bankAccount(); the investment account and the closed one never do.
                if (p.active && p.fluxo == 1) accountsOf_[c.code].push_back(account);
                if (!p.opening) continue;

                // Daily movements on business days; the balance drifts back to its target.
                // A closed account stops moving half-way and is emptied on its last day.
                double balance = *opening;
                // A closed account moves only up to half of today's index.
                const int lastDay = p.active ? cal_.today() : cal_.today() / 2;
                for (int d = 1; d <= lastDay; ++d) {
                    if (!cal_.businessDay(d)) continue;
                    double credit = Round2(rnd_.lognormal(std::max(target, 1000.0) * 0.04, 0.7));
                    // pull is how far the balance is from target, relative to the target. At 20%
                    // above target pull is 0.2, so debits run 5% larger than credits on average
                    // and bring the balance back. The 1000 floor keeps a tiny target from
                    // inflating pull.
                    double pull = (balance - target) / std::max(target, 1000.0);
                    double debit = Round2(std::max(0.0, credit * (1.0 + 0.25 * pull) * (0.85 + 0.3 * rnd_.real())));
                    // In its last seven days a closed account takes no credit and is debited its
                    // whole balance. After the first such business day the balance is 0, so later
                    // debits are 0 too.
                    if (!p.active && d + 7 > lastDay) {
                        credit = 0;
                        debit = Round2(std::max(0.0, balance));
                    }
                    // This comes after the debit was computed from the credit, so the day keeps
                    // its debit.
                    if (rnd_.chance(0.08)) credit = 0;  // days with payments only
                    balance += credit - debit;
                    sc.row(++movement, account, &cal_.at(d), debit, credit);
                    // Totals per day over all accounts, kept for the consolidated rows below.
                    dayTotals[static_cast<size_t>(d)].first += debit;
                    dayTotals[static_cast<size_t>(d)].second += credit;
                }
            }
        }
        // Consolidated lines of each day (account 0), as the treasury screen keeps them.
        for (int d = 1; d <= cal_.today(); ++d) {
            const auto& t = dayTotals[static_cast<size_t>(d)];
            // Days with no movement in any account, such as weekends, get no consolidated row.
            if (t.first != 0 || t.second != 0) sc.row(++movement, 0, &cal_.at(d), Round2(t.first), Round2(t.second));
        }
        done(cc, "tarbo_fin.conta_corrente");
        done(sc, "tarbo_fin.saldo_conta");
    }

    // Returns 0 when the company has no active fluxo-1 account; the plans above give every company
    // at least one.
    int64_t bankAccount(int company) {
        auto it = accountsOf_.find(company);
        if (it == accountsOf_.end() || it->second.empty()) return 0;
        return rnd_.pick(it->second);
    }

    void materials() {
        Insert a(db_, "tarbo_mat.almoxarifado", 4, 16, opt_.progress);
        for (const auto& w : Warehouses()) a.row(w.code, w.company, w.nome, w.active ? 1 : 0);
        done(a, "tarbo_mat.almoxarifado");

        Insert f(db_, "tarbo_mat.familia", 2, 8, opt_.progress);
        Insert g(db_, "tarbo_mat.grupo", 3, 20, opt_.progress);
        // Points into the static Families() table, so the pointers stay valid for the whole fill.
        struct GroupRef {
            int code;
            const Family* family;
            const std::vector<const char*>* items;
        };
        std::vector<GroupRef> groups;
        for (const auto& fam : Families()) {
            f.row(fam.code, fam.descricao);
            for (const auto& [name, items] : fam.groups) {
                // Group codes run from 1 across all families in Families() order.
                int code = static_cast<int>(groups.size()) + 1;
                g.row(code, fam.code, name);
                groups.push_back({code, &fam, &items});
            }
        }
        done(f, "tarbo_mat.familia");
        done(g, "tarbo_mat.grupo");

        // 150 materials per scale unit. The planned counts of the other tables here are estimates
        // used only for progress.
        const int64_t nMaterials = 150LL * scale_;
        Insert m(db_, "tarbo_mat.material", 7, nMaterials, opt_.progress);
        Insert pr(db_, "tarbo_ven.produto", 5, nMaterials, opt_.progress);
        Insert es(db_, "tarbo_mat.estoque", 5, nMaterials * 2, opt_.progress);
        Insert mv(db_, "tarbo_mat.movimento_estoque", 9, nMaterials * 24, opt_.progress);
        int64_t product = 0, movement = 0;
        for (int64_t code = 1; code <= nMaterials; ++code) {
            const GroupRef& grp = groups[static_cast<size_t>(rnd_.between(0, static_cast<int64_t>(groups.size()) - 1))];
            const Family& fam = *grp.family;
            std::string desc = std::string(rnd_.pick(*grp.items)) + " - " + rnd_.pick(Variants());
            // A few materials were filed under a family other than their group's.
            int family = rnd_.chance(0.01) ? (fam.code % static_cast<int>(Families().size())) + 1 : fam.code;
            // Direct use is 1 with the family's directUse chance and 0 otherwise, then NULL when
            // chance(0.02) is drawn.
            std::optional<int64_t> direct = rnd_.chance(fam.directUse) ? 1 : 0;
            if (rnd_.chance(0.02)) direct.reset();
            m.row(code, desc, fam.unidade, grp.code, family, direct, rnd_.chance(0.97) ? 1 : 0);

            const double cost = rnd_.lognormal(fam.price, 0.5);
            double r = rnd_.real();
            // If r is below 0.60 the material gets one product, from 0.60 to 0.72 two, and
            // otherwise none. For a cost of 10 the first product is priced 14.00 and the
            // closed-box one 10 * 1.3 * 2 = 26.00.
            int nProducts = r < 0.60 ? 1 : r < 0.72 ? 2 : 0;
            for (int i = 0; i < nProducts; ++i)
                pr.row(++product, code, i == 0 ? desc : desc + " (caixa fechada)",
                       Round2(cost * (i == 0 ? 1.4 : 1.3) * (i + 1)), 1);

            // Stocked in one or two warehouses of the companies that deal in the family.
            std::vector<const Warehouse*> places;
            // Takes the warehouses of every company in fam.companies, inactive ones included.
            for (const auto& w : Warehouses())
                if (std::find(fam.companies.begin(), fam.companies.end(), w.company) != fam.companies.end())
                    places.push_back(&w);
            // A second pick that repeats the first is dropped, so a material meant for two
            // warehouses may end up in one.
            int nPlaces = rnd_.chance(0.35) ? 2 : 1;
            std::vector<const Warehouse*> chosen;
            for (int i = 0; i < nPlaces && !places.empty(); ++i) {
                const Warehouse* w = rnd_.pick(places);
                if (std::find(chosen.begin(), chosen.end(), w) == chosen.end()) chosen.push_back(w);
            }
            for (const Warehouse* w : chosen) {
                // Every stock row gets 10.0 and 500.0 in these columns, and a location text such
                // as R7-P3.
                es.row(w->code, code, 10.0, 500.0,
                       "R" + std::to_string(rnd_.between(1, 20)) + "-P" + std::to_string(rnd_.between(1, 8)));
                // `movement` keeps counting across materials and warehouses, so movement ids never
                // repeat in the table.
                stockMovements(mv, movement, code, *w, cost);
            }
        }
        done(m, "tarbo_mat.material");
        done(pr, "tarbo_ven.produto");
        done(es, "tarbo_mat.estoque");
        done(mv, "tarbo_mat.movimento_estoque");
    }

    // Purchases and consumption of one material in one warehouse, in date order; the
    // quantity never goes below zero. Unit costs rise slowly over the period.
    void stockMovements(Insert& mv, int64_t& seq, int64_t material, const Warehouse& w, double cost) {
        const int lastDay = w.active ? cal_.today() : cal_.today() / 2;
        // Between 6 and 18 movements, with days drawn up to lastDay; repeated days are allowed.
        const int n = static_cast<int>(rnd_.between(6, 18));
        std::vector<int> days;
        for (int i = 0; i < n; ++i) days.push_back(static_cast<int>(rnd_.between(0, lastDay)));
        std::sort(days.begin(), days.end());
        double qty = 0;
        // A lot is at least 1, and each entry is 0.5 to 1.5 lots.
        const double lot = std::round(rnd_.lognormal(80.0, 0.6)) + 1;
        for (size_t i = 0; i < days.size(); ++i) {
            const int d = days[i];
            char doc[24];
            // An entry is forced on the first movement and whenever stock is below 30% of a lot;
            // otherwise an entry is drawn with chance 0.4.
            if (i == 0 || qty < lot * 0.3 || rnd_.chance(0.4)) {
                double q = std::round(lot * (0.5 + rnd_.real()));
                // Unit cost grows by 0.02% per day index, so on day 500 it is about 10% above
                // cost. It then varies by up to 5% either way and is kept to four decimals.
                double unit = std::round(cost * (1.0 + 0.0002 * d) * (0.95 + 0.1 * rnd_.real()) * 10000.0) / 10000.0;
                std::snprintf(doc, sizeof doc, "NF %06d", static_cast<int>(rnd_.between(1000, 999999)));
                mv.row(++seq, material, w.code, w.company, &cal_.at(d), "E", q, unit, std::string(doc));
                qty += q;
            } else {
                double q = std::round(qty * (0.2 + 0.6 * rnd_.real()));
                // A small stock can round to zero, as round(0.2 * 1) = 0, and that day is skipped.
                if (q <= 0) continue;
                std::snprintf(doc, sizeof doc, "REQ %06d", static_cast<int>(rnd_.between(1, 999999)));
                // Exits store no unit cost.
                mv.row(++seq, material, w.code, w.company, &cal_.at(d), "S", q, Null{}, std::string(doc));
                qty -= q;
            }
        }
    }

    // When and how a title was settled: receipts (day, principal part) and the final day.
    struct Settlement {
        // Each receipt as (day, amount). A title paid in two parts has two entries, the last on
        // the settlement day.
        std::vector<std::pair<int, double>> parts;
        // The final settlement day; empty while the title is open, partly paid or over-paid.
        std::optional<int> baixa;
        // Days past due at the final settlement; 0 when paid on time or early.
        int lateDays = 0;
    };

    // paidShare is the chance that a past-due title was settled. A title not yet due is settled
    // early with chance 0.06.
    Settlement settle(int issue, int due, double value, double paidShare, bool allowCredit) {
        Settlement s;
        const int today = cal_.today();
        const bool pastDue = due < today;
        if (rnd_.chance(pastDue ? paidShare : 0.06)) {
            // With chance 0.75 the payment is 0 to 3 days early, otherwise 1 to 40 days late, and
            // the day is never before issue.
            int delay =
                rnd_.chance(0.75) ? -static_cast<int>(rnd_.between(0, 3)) : static_cast<int>(rnd_.between(1, 40));
            int day = std::max(issue, due + delay);
            // A settlement day after today falls through to the still-open branch below.
            if (day <= today) {
                // Example: issue 100, due 130 and delay 10 give day 140 and lateDays 10. With two
                // parts, the first part (30% to 70% of the value) falls between day 100 and day
                // 139.
                if (rnd_.chance(0.08) && day > issue + 1) {
                    // Paid in two parts.
                    double first = Round2(value * (0.3 + 0.4 * rnd_.real()));
                    s.parts.push_back({static_cast<int>(rnd_.between(issue, day - 1)), first});
                    s.parts.push_back({day, Round2(value - first)});
                } else if (allowCredit && rnd_.chance(0.004)) {
                    // Paid too much: left open as a credit of the customer.
                    s.parts.push_back({day, Round2(value * (1.005 + 0.1 * rnd_.real()))});
                    // No baixa is set, so the title stays open with a receipt larger than its
                    // value.
                    return s;
                } else {
                    s.parts.push_back({day, value});
                }
                s.baixa = day;
                s.lateDays = std::max(0, day - due);
                return s;
            }
        }
        // Still open; some overdue titles were partly paid.
        if (pastDue && rnd_.chance(0.3)) {
            // The partial payment falls between issue and the earlier of today and due + 20. Since
            // due < today and due >= issue here, the range is never empty.
            int day = static_cast<int>(rnd_.between(issue, std::min(today, due + 20)));
            s.parts.push_back({day, Round2(value * (0.2 + 0.5 * rnd_.real()))});
        }
        return s;
    }

    void receivables() {
        // 10000 titles per scale unit, with one receipt row for each part of each settlement.
        const int64_t n = 10000LL * scale_;
        Insert t(db_, "tarbo_fin.titulo_receber", 16, n, opt_.progress);
        Insert r(db_, "tarbo_fin.recebimento_titulo", 7, n, opt_.progress);
        // The species rows join the transaction already opened by t and r and are committed with
        // them.
        Insert e(db_, "tarbo_fin.especie_titulo", 3, 8, opt_.progress);
        for (const auto& k : Especies()) e.row(k.code, k.sigla, k.descricao);
        done(e, "tarbo_fin.especie_titulo");

        int64_t receipt = 0;
        int document = 10000;
        for (int64_t seq = 1; seq <= n; ++seq) {
            const int company = pickCompany();
            const int issue = static_cast<int>(rnd_.between(0, cal_.today()));
            // The 20 letters set the mix of origins: 13 F, 2 O, 3 D and 2 T.
            const char origem = "FFFFFFFFFFFFFOODDDTT"[rnd_.between(0, 19)];
            int especie = 1;
            std::optional<int64_t> empenho;
            double value = 0;
            const char* historico = "";
            switch (origem) {
            case 'F':
                especie = rnd_.chance(0.7) ? 1 : 3;
                value = rnd_.lognormal(1500.0, 0.9);
                historico = "Venda de mercadorias conforme nota fiscal";
                break;
            case 'O':
                especie = rnd_.chance(0.5) ? 5 : 6;
                value = rnd_.lognormal(700.0, 0.8);
                historico = "Outros recebimentos";
                break;
            default: {
                // Mostly commitments of asset groups; some of other types the balance sheet ignores.
                double k = rnd_.real();
                // If k is below 0.78 the commitment is of type A, from 0.78 to 0.88 P, from 0.88
                // to 0.96 R, and otherwise N.
                char type = k < 0.78 ? 'A' : k < 0.88 ? 'P' : k < 0.96 ? 'R' : 'N';
                empenho = commitment(company, type);
                especie = rnd_.chance(0.6) ? 1 : 4;
                value = rnd_.lognormal(4500.0, 0.8);
                historico =
                    origem == 'D' ? "Adiantamento a fornecedor - devolução" : "Transferência entre empresas ligadas";
                break;
            }
            }
            // The value is clamped to 25..250000 before rounding to cents.
            value = Round2(std::min(std::max(value, 25.0), 250000.0));
            int parcela = rnd_.chance(0.35) ? static_cast<int>(rnd_.between(1, 3)) : 1;
            static const int kTerms[] = {0, 14, 21, 28, 30, 30, 45, 60};
            // Instalments 2 and 3 fall due at issue + 60 and issue + 90. A single one takes 30
            // days with chance 0.3, otherwise a term from kTerms, where 0 means due on issue.
            int due = issue + (parcela > 1 || rnd_.chance(0.3) ? 30 * parcela : kTerms[rnd_.between(0, 7)]);
            ++document;

            Settlement s = settle(issue, due, value, 0.93, true);
            // Rates are stored for every origin but O, and for O titles when chance(0.5) is drawn.
            const bool juros = origem != 'O' || rnd_.chance(0.5);
            char doc[24];
            // Document and instalment: the first title gets 010001/1.
            std::snprintf(doc, sizeof doc, "%06d/%d", document, parcela);
            // The customer number runs from 1 to 400 * scale.
            t.row(seq, especie, company, localCompany(company), rnd_.between(1, 400LL * scale_), empenho,
                  std::string(doc), parcela, std::string(1, origem), &cal_.at(issue), &cal_.at(due),
                  s.baixa ? &cal_.at(*s.baixa) : nullptr, value, juros ? std::optional<double>(0.033) : std::nullopt,
                  juros ? std::optional<double>(2.0) : std::nullopt, historico);
            for (const auto& [day, amount] : s.parts) {
                std::optional<double> interest, fine;
                // Interest and fine apply only to the final part of a late title that has rates.
                // An amount of 1000 paid 10 days late gives 1000 * 0.00033 * 10 = 3.30 interest
                // and a 20.00 fine.
                if (juros && s.lateDays > 0 && s.baixa && day == *s.baixa) {
                    interest = Round2(amount * 0.00033 * s.lateDays);
                    fine = Round2(amount * 0.02);
                }
                // The receipt goes to an active fluxo-1 account of the title's company, or 0 when
                // it has none.
                r.row(++receipt, seq, &cal_.at(day), amount, interest, fine, bankAccount(company));
            }
        }
        done(t, "tarbo_fin.titulo_receber");
        done(r, "tarbo_fin.recebimento_titulo");
    }

    void payables() {
        // 5000 titles per scale unit. settle is called with allowCredit false, so no payable is
        // over-paid.
        const int64_t n = 5000LL * scale_;
        Insert t(db_, "tarbo_fin.titulo_pagar", 13, n, opt_.progress);
        Insert p(db_, "tarbo_fin.pagamento_titulo", 5, n, opt_.progress);
        Insert c(db_, "tarbo_fin.custo_titulo_pagar", 4, n, opt_.progress);
        int64_t payment = 0, cost = 0;
        for (int64_t seq = 1; seq <= n; ++seq) {
            const int company = pickCompany();
            const int issue = static_cast<int>(rnd_.between(0, cal_.today()));
            // The 20 letters give 11 M, 5 O, 3 D and 1 T.
            const char origem = "MMMMMMMMMMMOOOOODDDT"[rnd_.between(0, 19)];
            int especie = 7;
            double value = 0;
            const char* historico = "";
            switch (origem) {
            case 'M':
                especie = 1;
                value = rnd_.lognormal(2600.0, 0.9);
                historico = "Compra de materiais conforme nota fiscal";
                break;
            case 'O':
                especie = rnd_.chance(0.5) ? 7 : 6;
                value = rnd_.lognormal(1100.0, 0.8);
                historico = "Serviços e despesas diversas";
                break;
            default:
                especie = rnd_.chance(0.5) ? 8 : 7;
                value = rnd_.lognormal(5200.0, 0.8);
                historico = origem == 'D' ? "Tributos e encargos a recolher" : "Parcela de empréstimo bancário";
                break;
            }
            value = Round2(std::min(std::max(value, 30.0), 300000.0));
            static const int kTerms[] = {7, 14, 28, 30, 30, 45, 60, 90};
            // Terms run from 7 to 90 days, so issue + 90 stays within the 200 days the calendar
            // runs past today.
            int due = issue + kTerms[rnd_.between(0, 7)];
            Settlement s = settle(issue, due, value, 0.95, false);
            char doc[24];
            std::snprintf(doc, sizeof doc, "NF %06d", static_cast<int>(rnd_.between(1, 999999)));
            // The supplier number runs from 1 to 250 * scale, and every payable is instalment 1.
            t.row(seq, especie, company, localCompany(company), rnd_.between(1, 250LL * scale_), std::string(doc), 1,
                  std::string(1, origem), &cal_.at(issue), &cal_.at(due), s.baixa ? &cal_.at(*s.baixa) : nullptr, value,
                  historico);
            for (const auto& [day, amount] : s.parts)
                p.row(++payment, seq, &cal_.at(day), amount, bankAccount(company));

            // Cost lines: D and T titles are apportioned to liability commitments almost
            // always; M and O titles mostly to expense commitments.
            double k = rnd_.real();
            // For D and T, k below 0.05 gives no line, up to 0.88 one line and otherwise two. For
            // M and O the thresholds are 0.25 and 0.95.
            int lines = origem == 'D' || origem == 'T' ? (k < 0.05   ? 0
                                                          : k < 0.88 ? 1
                                                                     : 2)
                                                       : (k < 0.25   ? 0
                                                          : k < 0.95 ? 1
                                                                     : 2);
            double left = value;
            for (int i = 0; i < lines; ++i) {
                double q = rnd_.real();
                char type = origem == 'D' || origem == 'T' ? (q < 0.80   ? 'P'
                                                              : q < 0.90 ? 'R'
                                                              : q < 0.95 ? 'A'
                                                                         : 'N')
                                                           : (q < 0.55   ? 'R'
                                                              : q < 0.95 ? 'P'
                                                                         : 'N');
                // The last line takes whatever is left, so the lines add up to the value. For
                // value 1000 with two lines and a first part of 450, the second is 550; a single
                // line takes the whole value.
                double part = i + 1 == lines ? left : Round2(value * (0.3 + 0.4 * rnd_.real()));
                left = Round2(left - part);
                // The commitment is NULL when the company has none of the drawn type.
                c.row(++cost, seq, commitment(company, type), part);
            }
        }
        done(t, "tarbo_fin.titulo_pagar");
        done(p, "tarbo_fin.pagamento_titulo");
        done(c, "tarbo_fin.custo_titulo_pagar");
    }

    // Declared first, so the connection opens before the others are built and closes after they
    // are destroyed.
    Db db_;
    // A reference to the caller's options; its progress callback is passed to every Insert.
    const DemoOptions& opt_;
    Random rnd_;
    Calendar cal_;
    int scale_;
    // Each table with its row count, in the order finished, returned by run().
    std::vector<std::pair<std::string, int64_t>> counts_;
    // Commitment codes keyed by company and group tipo letter ('N' when none), filled by
    // commitments().
    std::map<std::pair<int, char>, std::vector<int>> commitmentsOf_;
    // Agency codes per bank code, filled as the agencies are inserted.
    std::map<int, std::vector<int>> agenciesOf_;
    // Active fluxo-1 account codes per company, read by bankAccount().
    std::map<int, std::vector<int>> accountsOf_;
};

core::TDateTime ReferenceDate(const std::string& text) {
    // An empty text means core::Date(). A ten-character date gets ' 00:00:00' appended before
    // parsing, and DateOf drops any time part.
    if (text.empty()) return core::Date();
    core::TDateTime t = 0;
    if (!core::FromIsoText(text.size() == 10 ? text + " 00:00:00" : text, t))
        throw core::Exception("Invalid date (expected YYYY-MM-DD): " + text);
    return core::DateOf(t);
}

}  // namespace

const std::vector<DemoUser>& DemoUsers() {
    static const std::vector<DemoUser> users = {
        {"CONTADOR", "Contador Responsável", {1, 2, 3, 4, 5}},
        {"ASSISTENTE", "Assistente Financeiro", {1, 4}},
    };
    return users;
}

DemoResult FillDemo(const std::string& dir, const DemoOptions& options) {
    // Checked before the Filler opens any file.
    if (options.scale < 1) throw core::Exception("The scale must be 1 or more");
    DemoResult result;
    {
        // The block closes the Filler's connection before CreateIndexes opens its own.
        Filler filler(dir, options, ReferenceDate(options.today));
        result = filler.run();
    }
    // The indexes are reported as a single step, first 0 of 1 and then 1 of 1.
    if (options.progress) options.progress("indexes", 0, 1);
    CreateIndexes(dir);
    if (options.progress) options.progress("indexes", 1, 1);
    return result;
}

std::vector<Credentials> CreateDemoLogins(const std::string& dir, int iterations) {
    std::vector<Credentials> out;
    // One role password serves all demo users, so every credentials file written below carries the
    // same one.
    const std::string rolePassword = RandomSecret(29);
    SetRolePassword(dir, rolePassword, iterations);
    for (size_t i = 0; i < DemoUsers().size(); ++i) {
        const DemoUser& u = DemoUsers()[i];
        Credentials c{u.name, RandomSecret(20), kRoleName, rolePassword};
        AddUser(dir, c.userName, c.password, u.fullName, u.companies, iterations);
        // The first demo user writes the folder's main credentials file and the others write
        // credentials.<USER>, matching CredentialsFiles.
        erpdb::WriteCredentials(i == 0 ? CredentialsPath(dir) : CredentialsPath(dir, c.userName), c);
        out.push_back(c);
    }
    // The schema owners' logins come last, and their Credentials are not in the returned list.
    CreateOwnerLogins(dir, iterations);
    return out;
}

}  // namespace erpdb
