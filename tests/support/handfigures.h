// Figures worked out as a bookkeeper works them out with pencil and paper, never with the
// program's own arithmetic: amounts in hundredths, a row's VAT from its amount and its code,
// an amount at a rate, rounded the way the books round. The ties tests compare the program's
// reports with these.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

namespace hand {

// Amounts in hundredths, as the books' two decimals hold them.
using Cents = long long;
using Wide = __int128;

// "1234.5", "-0.07", "": read digit by digit, so no binary fraction creeps in; in units of the
// places given (2: hundredths, 3: thousandths), digits past them not read.
inline Cents UnitsOf(const std::string& text, int places) {
    Cents whole = 0, part = 0;
    int decimals = -1;
    bool negative = false;
    for (char c : text) {
        if (c == '-')
            negative = true;
        else if (c == '.')
            decimals = 0;
        else if (c >= '0' && c <= '9') {
            if (decimals < 0)
                whole = whole * 10 + (c - '0');
            else if (decimals < places)
                part = part * 10 + (c - '0'), ++decimals;
        }
    }
    while (decimals >= 0 && decimals < places) part *= 10, ++decimals;
    Cents units = whole;
    for (int i = 0; i < places; ++i) units *= 10;
    units += part;
    return negative ? -units : units;
}

inline Cents CentsOf(const std::string& text) { return UnitsOf(text, 2); }

inline std::string TextOf(Cents cents) {
    if (cents == 0) return std::string();
    char out[32];
    std::snprintf(out, sizeof out, "%s%lld.%02lld", cents < 0 ? "-" : "", std::llabs(cents) / 100,
                  std::llabs(cents) % 100);
    return out;
}

// A decimal as a fraction: "7.7" is 77 / 10.
struct Decimal {
    Wide num = 0, scale = 1;
    bool given = false;
};

inline Decimal DecimalOf(const std::string& text) {
    Decimal d;
    bool point = false, negative = false;
    for (char c : text) {
        if (c == '-')
            negative = true;
        else if (c == '.')
            point = true;
        else if (c >= '0' && c <= '9') {
            d.num = d.num * 10 + (c - '0');
            if (point) d.scale *= 10;
            d.given = true;
        }
    }
    if (negative) d.num = -d.num;
    return d;
}

// num / den rounded to a whole unit as the books round: half up (away from zero) when the two
// places after the unit read 50, otherwise to the nearest.
inline Wide Rounded(Wide num, Wide den) {
    if (den < 0) num = -num, den = -den;
    const bool negative = num < 0;
    const Wide n = negative ? -num : num;
    auto nearest = [den](Wide value) {
        Wide q = value / den;
        const Wide rest = value % den;
        if (2 * rest > den || (2 * rest == den && q % 2 != 0)) ++q;
        return q;
    };
    const Wide hundredths = nearest(n * 100);
    const Wide unit = hundredths % 100 == 50 ? hundredths / 100 + 1 : nearest(n);
    return negative ? -unit : unit;
}

// An amount converted at a rate and a multiplier: into the other currency when multiplying
// (m > 0: times rate times m), back when dividing (m > 0: by rate by m).
inline Cents Times(Cents amount, const std::string& rate, int multiplier = 1) {
    const Decimal r = DecimalOf(rate);
    if (multiplier < 0) return static_cast<Cents>(Rounded(amount * r.scale * -multiplier, r.num));
    return static_cast<Cents>(Rounded(amount * r.num * multiplier, r.scale));
}
inline Cents DividedBy(Cents amount, const std::string& rate, int multiplier = 1) {
    const Decimal r = DecimalOf(rate);
    if (multiplier < 0) return static_cast<Cents>(Rounded(amount * r.num, r.scale * -multiplier));
    return static_cast<Cents>(Rounded(amount * r.scale, r.num * multiplier));
}

// A VAT code as its row in the codes table defines it.
struct Code {
    std::string code;
    std::string rate;  // percent, as typed
    bool due = false;
    bool net = false;      // amounts typed without the VAT
    bool ofGross = false;  // the rate is a share of the gross amount
    std::string account;
    std::string gr;  // the group it is reported in
    std::string description;
};

// A row's VAT: the taxable amount, the VAT and what of it is posted, all without sign, and
// whether the VAT is owed (its account credited; in a cash book, the VAT account's increase).
struct Vat {
    Cents taxable = 0, vat = 0, posted = 0;
    bool owed = false;
};

// The VAT of an amount (its size only counts) by a code, typed with a leading minus or not,
// with the row's share that is not deductible ("50": half of the VAT is not posted) and its
// percentage of cost coverage, which grosses up the amount before the VAT is taken.
inline Vat VatOf(const Code& code, Cents amount, bool minus, const std::string& exempt = "",
                 const std::string& coverage = "") {
    Vat out;
    const Cents base = amount < 0 ? -amount : amount;
    Cents taxed = base;
    const Decimal cc = DecimalOf(coverage);
    if (cc.given && cc.num > 0 && cc.num < 100 * cc.scale)
        taxed = static_cast<Cents>(Rounded(base * 100 * cc.scale, 100 * cc.scale - cc.num));
    // The rate that applies to the net amount, to twelve places for a share of the gross.
    Decimal rate = DecimalOf(code.rate);
    if (code.ofGross && rate.given) {
        if (rate.num <= 0 || rate.num >= 100 * rate.scale) {
            rate = Decimal();
        } else {
            const Wide twelve = 1000000000000;
            rate.num = Rounded(rate.num * 100 * twelve, 100 * rate.scale - rate.num);
            rate.scale = twelve;
        }
    }
    if (rate.given && rate.num != 0) {
        const Wide r = rate.num < 0 ? -rate.num : rate.num;
        out.vat = code.net ? static_cast<Cents>(Rounded(taxed * r, 100 * rate.scale))
                           : static_cast<Cents>(Rounded(taxed * r, 100 * rate.scale + r));
    }
    out.taxable = code.net ? taxed : taxed - out.vat;
    out.posted = out.vat;
    const Decimal share = DecimalOf(exempt);
    if (share.given && share.num != 0) {
        const Wide s = share.num < 0 ? -share.num : share.num;
        out.posted =
            static_cast<Cents>(Rounded(out.vat * (100 * share.scale - s), 100 * share.scale));
    }
    out.owed = code.due != minus;
    return out;
}

// A double-entry row's debit and credit amounts once its VAT is taken into account: the side
// that carries the VAT gives up what is posted to the VAT account, net amounts add it to the
// other side, and net amounts with a share that is not deductible take the whole VAT on both
// sides first.
struct Sides {
    Cents debit = 0, credit = 0;
};
inline Sides SidesOf(const Code& code, Cents amount, const Vat& vat, bool shareNotDeductible) {
    Sides s{amount, amount};
    Cents& vatSide = vat.owed ? s.credit : s.debit;
    Cents& otherSide = vat.owed ? s.debit : s.credit;
    if (code.net && shareNotDeductible) {
        vatSide = amount + vat.vat - vat.posted;
        otherSide = amount + vat.vat;
    } else if (code.net) {
        otherSide = amount + vat.posted;
    } else {
        vatSide = amount - vat.posted;
    }
    return s;
}

}  // namespace hand
