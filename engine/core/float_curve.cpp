/*
 * Builds curves from sample points and evaluates them at a given x. Each class owns one array,
 * which clear frees and copying duplicates. Both evaluations search by halving, so build must be
 * given ascending x values. The linear curve blends two neighbouring points, while the spline
 * solves for its second derivatives once in build and then needs a single node per evaluation.
 */
#include "engine/core/float_curve.h"

#include <algorithm>
#include <vector>

FloatCurve::FloatCurve(const FloatCurve& other) {
    *this = other;
}

FloatCurve& FloatCurve::operator=(const FloatCurve& other) {
    if (this == &other) return *this;
    clear();
    if (other.count_) {
        points_ = new Vec2[other.count_];
        std::copy(other.points_, other.points_ + other.count_, points_);
        count_ = other.count_;
    }
    return *this;
}

FloatCurve::~FloatCurve() {
    clear();
}

void FloatCurve::build(uint32_t count, const float* xs, const float* ys) {
    clear();
    if (!count || !xs || !ys) return;
    points_ = new Vec2[count];
    for (uint32_t i = 0; i < count; ++i) points_[i] = {xs[i], ys[i]};
    count_ = count;
}

float FloatCurve::evaluate(float x) const {
    if (count_ == 0) return 0.0f;
    if (count_ == 1) return points_[0].y;
    // The search ends on two neighbours, the outermost pair when x lies outside: for (0, 0), (1,
    // 10), (3, 20), x = 2 gives 15 and x = 4 gives 25.
    uint32_t lo = 0, hi = count_ - 1;
    while (hi - lo > 1) {
        uint32_t mid = (lo + hi) / 2;
        if (x < points_[mid].x) hi = mid;
        else lo = mid;
    }
    const Vec2& a = points_[lo];
    const Vec2& b = points_[hi];
    float dx = b.x - a.x;
    // Two points at one x would divide by zero; the curve steps there instead.
    if (dx == 0.0f) return x < a.x ? a.y : b.y;
    return a.y + (b.y - a.y) * (x - a.x) / dx;
}

void FloatCurve::clear() {
    delete[] points_;
    points_ = nullptr;
    count_ = 0;
}

CubicSpline::CubicSpline(const CubicSpline& other) {
    *this = other;
}

CubicSpline& CubicSpline::operator=(const CubicSpline& other) {
    if (this == &other) return *this;
    clear();
    if (other.count_) {
        nodes_ = new Node[other.count_];
        std::copy(other.nodes_, other.nodes_ + other.count_, nodes_);
        count_ = other.count_;
    }
    return *this;
}

CubicSpline::~CubicSpline() {
    clear();
}

void CubicSpline::build(const float* xs, const float* ys, uint32_t count) {
    clear();
    if (!count || !xs || !ys) return;
    nodes_ = new Node[count];
    count_ = count;
    for (uint32_t i = 0; i < count; ++i) {
        nodes_[i].x = xs[i];
        nodes_[i].a = ys[i];
    }
    if (count < 3) {
        // Two points: the natural spline is the straight line between them.
        if (count == 2) {
            float h = xs[1] - xs[0];
            // Node 0 needs no slope, since evaluate reads nodes_[1] for both ends and the middle.
            nodes_[1].b = h != 0.0f ? (ys[1] - ys[0]) / h : 0.0f;
        }
        return;
    }
    // For inner points c[i] = alpha[i] * c[i + 1] + beta[i]; the zeros at index 0 stand for the
    // natural end c[0] = 0. Neighbouring xs must differ, as their gaps are divisors.
    std::vector<float> alpha(count, 0.0f), beta(count, 0.0f);
    for (uint32_t i = 1; i + 1 < count; ++i) {
        float hi = xs[i] - xs[i - 1], hn = xs[i + 1] - xs[i];
        float z = 2.0f * (hi + hn) + hi * alpha[i - 1];
        alpha[i] = -hn / z;
        beta[i] = (6.0f * ((ys[i + 1] - ys[i]) / hn - (ys[i] - ys[i - 1]) / hi) - hi * beta[i - 1]) / z;
    }
    nodes_[0].c = 0.0f;
    nodes_[count - 1].c = 0.0f;
    // Substitution runs backwards from the known last c. For xs 0, 1, 2 and ys 0, 1, 0, alpha[1] =
    // -0.25 and beta[1] = -3, so c[1] = -3.
    for (uint32_t i = count - 2; i >= 1; --i) nodes_[i].c = alpha[i] * nodes_[i + 1].c + beta[i];
    // Each node describes the segment that ends at it, and needs the final c of both its ends. In
    // the example b[1] comes out as 0, the flat top of the curve.
    for (uint32_t i = count - 1; i >= 1; --i) {
        float h = xs[i] - xs[i - 1];
        nodes_[i].d = (nodes_[i].c - nodes_[i - 1].c) / h;
        nodes_[i].b = h * (2.0f * nodes_[i].c + nodes_[i - 1].c) / 6.0f + (ys[i] - ys[i - 1]) / h;
    }
}

float CubicSpline::evaluate(float x) const {
    if (count_ == 0) return 0.0f;
    if (count_ == 1) return nodes_[0].a;
    const Node* n;
    if (x <= nodes_[0].x) {
        // Node 0 has no segment to its left, so the first segment's cubic, held in node 1, goes on
        // below it.
        n = &nodes_[1];
    } else if (x >= nodes_[count_ - 1].x) {
        n = &nodes_[count_ - 1];
    } else {
        uint32_t lo = 0, hi = count_ - 1;
        while (hi - lo > 1) {
            uint32_t mid = (lo + hi) / 2;
            if (x <= nodes_[mid].x) hi = mid;
            else lo = mid;
        }
        n = &nodes_[hi];
    }
    float dx = x - n->x;
    return n->a + dx * (n->b + dx * (n->c / 2.0f + n->d * dx / 6.0f));
}

void CubicSpline::clear() {
    delete[] nodes_;
    nodes_ = nullptr;
    count_ = 0;
}
