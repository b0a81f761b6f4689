/*
 * Reads and writes a Torvane document as JSON through the nlohmann library. TReader checks each
 * member of a parsed tree as it takes it. It turns any missing, mistyped or out-of-range value
 * into one ETorvaneDocumentError naming the file, and checks indices against the lists read before
 * them. TWriter streams the text member by member into a string, putting the commas by one flag;
 * given a TAtomicFileWriter, it spills the text to the file between items. A side face that is a
 * circle wall, with every field as SideFaceModel would rebuild it, is written without its surface,
 * and the reader rebuilds it from figure and prism.
 */
#include "TorvaneDocument.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

#include "TextFile.h"
#include "TorvaneX.h"

namespace TorvaneX {

namespace {

using nlohmann::json;

// Occurrences nested deeper than this below the root are refused, which bounds the recursion of
// TReader::Occurrence on a damaged or hand-made file.
constexpr int MaxOccurrenceDepth = 64;

// Each accessor either returns a value of the wanted type or throws through Fail; no default is
// filled in for a missing member.
class TReader {
public:
    explicit TReader(std::string file) : file_(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& what) const
    {
        // The message starts with the file name in quotes, or "Torvane document" when no name was
        // given.
        throw ETorvaneDocumentError((file_.empty() ? std::string("Torvane document") : "'" + file_ + "'") +
                                    " is not a valid Torvane document: " + what);
    }
    const json& Member(const json& j, const char* key) const
    {
        // The parent is checked too, so callers may pass any json value, e.g. a member that should
        // have been an object.
        if (!j.is_object()) Fail(std::string("an object was expected for '") + key + "'");
        auto it = j.find(key);
        if (it == j.end()) Fail(std::string("'") + key + "' is missing");
        return *it;
    }
    double Double(const json& j, const char* key) const { return Number(Member(j, key), key); }
    // A number, or one of the texts "NaN", "Infinity", "-Infinity".
    double Number(const json& v, const char* key) const
    {
        // Any JSON number, whole or not, is taken; the three texts are the forms TWriter::Number
        // writes for values JSON cannot hold.
        if (v.is_number()) return v.get<double>();
        if (v.is_string()) {
            const auto& s = v.get_ref<const std::string&>();
            if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
            if (s == "Infinity") return std::numeric_limits<double>::infinity();
            if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
        }
        Fail(std::string("'") + key + "' is not a number");
    }
    int Int(const json& j, const char* key) const
    {
        const json& v = Member(j, key);
        // A floating-point number is refused even when whole, e.g. 3.0.
        if (!v.is_number_integer()) Fail(std::string("'") + key + "' is not an integer");
        const auto n = v.get<long long>();
        // Taken as long long first, so that 3000000000 is reported as out of range instead of
        // being wrapped.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            Fail(std::string("'") + key + "' is out of range");
        return static_cast<int>(n);
    }
    int Index(const json& j, const char* key, std::size_t count) const
    {
        const int v = Int(j, key);
        // -1 passes as well as 0 to count - 1; with an empty list only -1 passes.
        if (v < -1 || v >= static_cast<int>(count)) Fail(std::string("'") + key + "' refers to nothing");
        return v;
    }
    bool Bool(const json& j, const char* key) const
    {
        const json& v = Member(j, key);
        if (!v.is_boolean()) Fail(std::string("'") + key + "' is not true or false");
        return v.get<bool>();
    }
    std::string Text(const json& j, const char* key) const
    {
        const json& v = Member(j, key);
        if (!v.is_string()) Fail(std::string("'") + key + "' is not a text");
        return v.get<std::string>();
    }
    const json& Array(const json& j, const char* key) const
    {
        const json& v = Member(j, key);
        if (!v.is_array()) Fail(std::string("'") + key + "' is not a list");
        return v;
    }
    TPoint3 Point(const json& j, const char* key) const
    {
        const json& v = Array(j, key);
        // Exactly three entries, each of which may also be one of the NaN or Infinity texts.
        if (v.size() != 3) Fail(std::string("'") + key + "' does not hold three numbers");
        return {Number(v[0], key), Number(v[1], key), Number(v[2], key)};
    }
    TSketchFrame Frame(const json& j) const
    {
        return {Point(j, "origin"), Point(j, "xAxis"), Point(j, "yAxis"), Point(j, "normal")};
    }
    com::OleVariant Variant(const json& j, const char* key) const
    {
        // The variant is an object whose "type" decides how "value" is read; "Empty" needs no
        // value.
        const json& v = Member(j, key);
        const std::string type = Text(v, "type");
        if (type == "Empty") return {};
        if (type == "Double") return com::OleVariant(Double(v, "value"));
        if (type == "Smallint") {
            const int n = Int(v, "value");
            // Held to the 16-bit range, e.g. 40000 fails.
            if (n < -32768 || n > 32767) Fail(std::string("'") + key + "' is out of range");
            return com::OleVariant::SmallInt(n);
        }
        if (type == "Integer") return com::OleVariant::Integer(Int(v, "value"));
        if (type == "OleStr") return com::OleVariant(Text(v, "value"));
        Fail(std::string("'") + key + "' has an unknown variant type");
    }
    template <class E>
    E Enum(const json& j, const char* key, std::initializer_list<std::pair<const char*, E>> names) const
    {
        // The text must match a name exactly, case included; the first match wins.
        const std::string t = Text(j, key);
        for (const auto& [name, value] : names)
            if (t == name) return value;
        Fail(std::string("'") + key + "' has the unknown value '" + t + "'");
    }

    void Occurrence(const json& j, TOccurrenceModel& node, int depth) const
    {
        // depth is 0 at the root; each child is read fully before it joins Children, and any
        // failure throws away the whole tree.
        if (depth > MaxOccurrenceDepth) Fail("occurrences are nested too deeply");
        node.FileName = Text(j, "file");
        const json& m = Array(j, "placement");
        // Sixteen entries exactly; each may be a number or one of the NaN or Infinity texts.
        if (m.size() != 16) Fail("'placement' does not hold 16 numbers");
        for (std::size_t i = 0; i < 16; ++i) node.Placement[i] = Number(m[i], "placement");
        node.Anchored = Bool(j, "anchored");
        node.Colour = Int(j, "colour");
        for (const json& c : Array(j, "children")) {
            auto child = std::make_shared<TOccurrenceModel>();
            Occurrence(c, *child, depth + 1);
            node.Children.push_back(child);
        }
    }

    TPartModel Part(const json& j) const
    {
        // Planes, sketches, features and bodies are read in that order because each Index check
        // counts a list already read: a sketch's plane, a feature's sketch, a prism's feature and
        // sketch.
        TPartModel part;
        part.Colour = Int(j, "colour");
        for (const json& p : Array(j, "planes")) part.Planes.push_back({Text(p, "name"), Frame(Member(p, "frame"))});
        for (const json& s : Array(j, "sketches")) {
            TSketchModel sketch;
            sketch.Name = Text(s, "name");
            const json& support = Member(s, "support");
            sketch.SupportKind = Enum<TSupportKind>(support, "kind", {{"plane", spPlane}, {"face", spFace}});
            // Only the members of the support's own kind are read; a face support's body and face
            // are checked after all bodies are read.
            if (sketch.SupportKind == spPlane) {
                sketch.SupportPlane = Index(support, "plane", part.Planes.size());
            } else {
                sketch.SupportBody = Int(support, "body");
                sketch.SupportFace = Int(support, "face");
            }
            sketch.Frame = Frame(Member(s, "frame"));
            for (const json& f : Array(s, "figures")) {
                TSketchFigure fig;
                // A circle is read by centre and radius, a line by its ends, an arc by both; other
                // members, such as the "world" points TWriter writes, are never read.
                fig.Kind = Enum<TSketchFigureKind>(f, "kind", {{"line", sfLine}, {"arc", sfArc}, {"circle", sfCircle}});
                if (fig.Kind != sfCircle) {
                    fig.X1 = Double(f, "x1");
                    fig.Y1 = Double(f, "y1");
                    fig.X2 = Double(f, "x2");
                    fig.Y2 = Double(f, "y2");
                }
                if (fig.Kind != sfLine) {
                    fig.XC = Double(f, "xc");
                    fig.YC = Double(f, "yc");
                    fig.Radius = Double(f, "radius");
                }
                sketch.Figures.push_back(fig);
            }
            sketch.Analysed = Bool(s, "analysed");
            sketch.AnalysisTolerance = Double(s, "tolerance");
            sketch.Healed = Bool(s, "healed");
            const json& a = Member(s, "analysis");
            sketch.Analysis = {Int(a, "disjointEnds"), Int(a, "openLoops"), Int(a, "intersections"), Int(a, "overlaps"),
                               Int(a, "degenerateFigures")};
            part.Sketches.push_back(std::move(sketch));
        }
        for (const json& f : Array(j, "features")) {
            TFeatureModel feature;
            feature.Kind = Enum<TFeatureKind>(f, "kind", {{"boss", feBoss}, {"cut", feCut}});
            feature.Name = Text(f, "name");
            feature.Sketch = Index(f, "sketch", part.Sketches.size());
            feature.Depth = Variant(f, "depth");
            feature.EndCondition = Int(f, "endCondition");
            feature.Arg6 = Double(f, "arg6");
            feature.Direction = Int(f, "direction");
            feature.Reverse = Bool(f, "reverse");
            feature.Arg11 = Variant(f, "arg11");
            feature.Arg12 = Bool(f, "arg12");
            feature.Arg14 = Text(f, "arg14");
            feature.Arg15 = Text(f, "arg15");
            feature.HasError = Bool(f, "hasError");
            feature.ErrorText = Text(f, "errorText");
            feature.Body = Int(f, "body");
            part.Features.push_back(std::move(feature));
        }
        for (const json& b : Array(j, "bodies")) {
            TBodyModel body;
            for (const json& p : Array(b, "prisms")) {
                TPrismModel prism;
                prism.Feature = Index(p, "feature", part.Features.size());
                prism.Sketch = Index(p, "sketch", part.Sketches.size());
                prism.Kind = Enum<TPrismKind>(p, "kind", {{"solid", pkSolid}, {"opening", pkOpening}});
                prism.Direction = Point(p, "direction");
                prism.Start = Double(p, "start");
                prism.End = Double(p, "end");
                // A prism with sketch -1 has no figures, so any loop entry it holds fails.
                const std::size_t figures = prism.Sketch >= 0 ? part.Sketches[prism.Sketch].Figures.size() : 0;
                for (const json& l : Array(p, "loops")) {
                    TLoopModel loop;
                    loop.Outer = Bool(l, "outer");
                    for (const json& i : Array(l, "figures")) {
                        // Each entry must be an integer within the figures of the prism's sketch;
                        // get<int> follows only after that check.
                        if (!i.is_number_integer() || i.get<long long>() < 0 ||
                            i.get<long long>() >= static_cast<long long>(figures))
                            Fail("a loop refers to a figure that does not exist");
                        loop.Figures.push_back(i.get<int>());
                    }
                    prism.Loops.push_back(std::move(loop));
                }
                prism.WorldMin = Point(p, "worldMin");
                prism.WorldMax = Point(p, "worldMax");
                body.Prisms.push_back(std::move(prism));
            }
            for (const json& f : Array(b, "faces")) {
                TFaceModel face;
                face.Kind = Enum<TFaceKind>(f, "kind", {{"cap", fcCap}, {"side", fcSide}});
                face.Feature = Index(f, "feature", part.Features.size());
                // Checked against the prisms of this body, all of which are read before its faces.
                face.Prism = Index(f, "prism", body.Prisms.size());
                face.Loop = Int(f, "loop");
                face.Figure = Int(f, "figure");
                // A side face without "surface" is how TWriter writes a circle wall it can
                // rebuild: it goes through AddSweptWall and no surface members are read.
                if (face.Kind == fcSide && !f.contains("surface")) {
                    // the wall of a figure, all of it following from the figure and its prism
                    if (!SweptFigure(part, body, face.Prism, face.Figure))
                        Fail("a side face refers to a figure that does not exist");
                    AddSweptWall(body, face.Feature, face.Prism, face.Loop, face.Figure);
                    continue;
                }
                // Every other face must carry its full surface data and goes in through
                // AddStoredFace.
                face.Surface = Enum<TSurfaceKind>(f, "surface", {{"plane", suPlane}, {"cylinder", suCylinder}});
                face.Point = Point(f, "point");
                face.Normal = Point(f, "normal");
                face.Radius = Double(f, "radius");
                face.SenseReversed = Bool(f, "senseReversed");
                face.Frame = Frame(Member(f, "frame"));
                AddStoredFace(body, face);
            }
            part.Bodies.push_back(std::move(body));
        }
        // sketches on faces must name a face that exists
        for (const auto& sketch : part.Sketches)
            if (sketch.SupportKind == spFace &&
                (sketch.SupportBody < 0 || sketch.SupportBody >= static_cast<int>(part.Bodies.size()) ||
                 sketch.SupportFace < 0 ||
                 sketch.SupportFace >= static_cast<int>(part.Bodies[sketch.SupportBody].Faces.size())))
                Fail("the sketch '" + sketch.Name + "' lies on a face that does not exist");
        return part;
    }

private:
    std::string file_;
};

// Writes a document as one line of JSON, member by member, without building a
// tree first. Objects and lists are opened and closed explicitly; the writer
// puts the commas. With a file, the text goes to it in pieces of about
// SpillBytes (Spill, between items), so that a large document never lies in
// memory whole.
class TWriter {
public:
    // The size above which Spill hands the text to the file.
    static constexpr std::size_t SpillBytes = 256 * 1024;
    explicit TWriter(std::string& out, sys::TAtomicFileWriter* file = nullptr) : Out(out), file_(file) {}
    // Public so callers can add to the text directly, as WriteDocument does with the closing
    // newline.
    std::string& Out;

    void Spill()
    {
        // Acts only with a file and at least SpillBytes waiting; callers call it between whole
        // items, and the text after the last call is the caller's to write.
        if (!file_ || Out.size() < SpillBytes) return;
        file_->Write(Out);
        Out.clear();
    }

    void Open(char bracket)
    {
        // first_ says whether the next item opens its container: Open sets it so the first item
        // gets no comma, Close clears it so the next item gets one, e.g. {"a": [1,2],"b": 3}.
        Separate();
        Out += bracket;
        first_ = true;
    }
    void Close(char bracket)
    {
        Out += bracket;
        first_ = false;
    }
    // "key": (the value follows)
    void Key(const char* key)
    {
        // Keys are written as given, without escaping; every caller here passes a fixed name.
        Separate();
        Out += '"';
        Out += key;
        Out += "\": ";
        first_ = true;  // the value takes no comma
    }
    void Text(std::string_view text)
    {
        // The check comes before any output, so a bad text leaves Out as it was; the message
        // quotes at most kQuotedCharacters characters of it.
        if (!sys::IsValidUtf8(text)) {
            std::string message = "The text '";
            sys::AppendQuoted(message, text);
            throw ETorvaneDocumentError(message + "' is not valid UTF-8");
        }
        Separate();
        Out += '"';
        for (const char c : text) {
            switch (c) {
            case '"': Out += "\\\""; break;
            case '\\': Out += "\\\\"; break;
            case '\b': Out += "\\b"; break;
            case '\f': Out += "\\f"; break;
            case '\n': Out += "\\n"; break;
            case '\r': Out += "\\r"; break;
            case '\t': Out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    Out += "\\u00";
                    Out += hex[(c >> 4) & 0xF];
                    Out += hex[c & 0xF];
                } else {
                    Out += c;
                }
            }
        }
        Out += '"';
    }
    void Int(long long v)
    {
        Separate();
        char buf[24];
        // to_chars uses no locale and writes no terminator; 24 characters hold any long long with
        // its sign.
        Out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    }
    void Bool(bool v)
    {
        Separate();
        Out += v ? "true" : "false";
    }
    // Finite values in their shortest form that reads back to the same
    // double; negative zero keeps its sign as "-0.0"; the others as texts.
    void Number(double v)
    {
        if (std::isnan(v)) return Text("NaN");
        if (std::isinf(v)) return Text(v > 0 ? "Infinity" : "-Infinity");
        Separate();
        // to_chars would give "-0", an integer text, which cannot carry the sign of zero; "-0.0"
        // reads back as a double.
        if (v == 0 && std::signbit(v)) {
            Out += "-0.0";
            return;
        }
        char buf[32];
        // Without a format, to_chars gives the shortest text that reads back to the same double,
        // e.g. 1.0 as "1", which the reader's Number takes as a double again.
        Out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    }

    // Members of the common kinds.
    void Member(const char* key, const std::string& v) { Key(key), Text(v); }
    // Without this overload a string literal would convert to bool instead of std::string and be
    // written as true.
    void Member(const char* key, const char* v) { Key(key), Text(v); }
    void Member(const char* key, int v) { Key(key), Int(v); }
    void Member(const char* key, bool v) { Key(key), Bool(v); }
    void Member(const char* key, double v) { Key(key), Number(v); }
    // A point goes out as a list of three numbers, the form TReader::Point asks for.
    void Member(const char* key, const TPoint3& p)
    {
        Key(key);
        Open('[');
        Number(p.X), Number(p.Y), Number(p.Z);
        Close(']');
    }
    void Member(const char* key, const TSketchFrame& f)
    {
        Key(key);
        Open('{');
        Member("origin", f.Origin);
        Member("xAxis", f.XAxis);
        Member("yAxis", f.YAxis);
        Member("normal", f.Normal);
        Close('}');
    }
    void VariantMember(const char* key, const com::OleVariant& v)
    {
        // The type's name first, then a value for the types that have one; Smallint and Integer
        // both write AsInteger, and any other type gets no value member.
        Key(key);
        Open('{');
        Member("type", com::OleVariant::TypeName(v.VarType()));
        switch (v.VarType()) {
        case com::varEmpty: break;
        case com::varDouble: Member("value", v.AsDouble()); break;
        case com::varSmallint:
        case com::varInteger: Member("value", v.AsInteger()); break;
        case com::varOleStr: Member("value", v.AsString()); break;
        }
        Close('}');
    }

private:
    void Separate()
    {
        // Every item but the first of its container is preceded by a comma.
        if (!first_) Out += ',';
        first_ = false;
    }
    sys::TAtomicFileWriter* file_;
    // True at the start, so the document's opening brace gets no comma.
    bool first_ = true;
};

// Any kind other than sfLine or sfArc is written as "circle".
const char* FigureKindName(TSketchFigureKind k) { return k == sfLine ? "line" : k == sfArc ? "arc" : "circle"; }

// Compares the bit patterns, so NaN equals NaN and 0.0 differs from -0.0, unlike ==: a face is
// left out only when its rebuilt data would be identical bit for bit.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const TPoint3& a, const TPoint3& b)
{
    return SameBits(a.X, b.X) && SameBits(a.Y, b.Y) && SameBits(a.Z, b.Z);
}

// Whether face `index` of the body is the wall of a circle exactly as
// SideFaceModel sweeps it, so that its figure and prism say all there is to it.
bool IsCircleWall(const TPartModel& part, const TBodyModel& body, std::size_t index)
{
    const TFaceEntry& entry = body.Faces[index];
    if (entry.Kind != fcSide) return false;
    const TSketchFigure* figure = SweptFigure(part, body, entry.Prism, entry.Figure);
    if (!figure || figure->Kind != sfCircle) return false;
    // A side face with no stored entry has nothing beyond its figure and prism, so it counts as a
    // wall.
    if (entry.Stored < 0) return true;
    const TFaceModel& face = body.StoredFaces[entry.Stored];
    const TPrismModel& prism = body.Prisms[entry.Prism];
    // The stored face counts only when SideFaceModel, run on the prism's sketch frame, direction,
    // start and end, gives every field with the same bits.
    const TFaceModel wall =
        SideFaceModel(part.Sketches[prism.Sketch].Frame, *figure, prism.Direction, prism.Start, prism.End);
    return wall.Surface == face.Surface && SameBits(wall.Point, face.Point) && SameBits(wall.Normal, face.Normal) &&
           SameBits(wall.Radius, face.Radius) && wall.SenseReversed == face.SenseReversed &&
           SameBits(wall.Frame.Origin, face.Frame.Origin) && SameBits(wall.Frame.XAxis, face.Frame.XAxis) &&
           SameBits(wall.Frame.YAxis, face.Frame.YAxis) && SameBits(wall.Frame.Normal, face.Frame.Normal);
}

void WriteOccurrence(TWriter& w, const TOccurrenceModel& node)
{
    // Mirrors TReader::Occurrence key by key.
    w.Open('{');
    w.Member("file", node.FileName);
    w.Key("placement");
    w.Open('[');
    for (double v : node.Placement) w.Number(v);
    w.Close(']');
    w.Member("anchored", node.Anchored);
    w.Member("colour", node.Colour);
    w.Key("children");
    w.Open('[');
    for (const auto& c : node.Children) {
        WriteOccurrence(w, *c);
        // Each child subtree is complete here, so the spilled text ends on an item boundary.
        w.Spill();
    }
    w.Close(']');
    w.Close('}');
}

// A circle is its centre and radius alone: its place in the world follows from
// the frame. Lines and arcs carry their ends (and an arc its centre and radius),
// then their points in the world for readers of other tools.
void WriteFigure(TWriter& w, const TSketchFrame& frame, const TSketchFigure& f)
{
    // The centre and radius are shared by arcs and circles.
    const auto centre = [&] {
        w.Member("xc", f.XC);
        w.Member("yc", f.YC);
        w.Member("radius", f.Radius);
    };
    w.Open('{');
    w.Member("kind", FigureKindName(f.Kind));
    if (f.Kind == sfCircle) {
        centre();
    } else {
        w.Member("x1", f.X1);
        w.Member("y1", f.Y1);
        w.Member("x2", f.X2);
        w.Member("y2", f.Y2);
        if (f.Kind == sfArc) centre();
        // Points in the world for other tools; TReader does not read them back.
        w.Key("world");
        w.Open('{');
        w.Member("start", frame.ToWorld(f.X1, f.Y1));
        w.Member("end", frame.ToWorld(f.X2, f.Y2));
        if (f.Kind == sfArc) w.Member("centre", frame.ToWorld(f.XC, f.YC));
        w.Close('}');
    }
    w.Close('}');
}

void WriteSketch(TWriter& w, const TSketchModel& s)
{
    w.Open('{');
    w.Member("name", s.Name);
    w.Key("support");
    w.Open('{');
    // Only the members of the support's kind are written, matching what the reader asks for.
    if (s.SupportKind == spPlane) {
        w.Member("kind", "plane");
        w.Member("plane", s.SupportPlane);
    } else {
        w.Member("kind", "face");
        w.Member("body", s.SupportBody);
        w.Member("face", s.SupportFace);
    }
    w.Close('}');
    w.Member("frame", s.Frame);
    w.Key("figures");
    w.Open('[');
    for (const auto& f : s.Figures) {
        WriteFigure(w, s.Frame, f);
        // Spilling after each figure keeps a sketch with many figures from filling the buffer.
        w.Spill();
    }
    w.Close(']');
    w.Member("analysed", s.Analysed);
    w.Member("tolerance", s.AnalysisTolerance);
    w.Member("healed", s.Healed);
    w.Key("analysis");
    w.Open('{');
    w.Member("disjointEnds", s.Analysis.DisjointEnds);
    w.Member("openLoops", s.Analysis.OpenLoops);
    w.Member("intersections", s.Analysis.Intersections);
    w.Member("overlaps", s.Analysis.Overlaps);
    w.Member("degenerateFigures", s.Analysis.DegenerateFigures);
    w.Close('}');
    w.Close('}');
}

void WriteFeature(TWriter& w, const TFeatureModel& f)
{
    w.Open('{');
    w.Member("kind", f.Kind == feBoss ? "boss" : "cut");
    w.Member("name", f.Name);
    w.Member("sketch", f.Sketch);
    w.VariantMember("depth", f.Depth);
    w.Member("endCondition", f.EndCondition);
    w.Member("arg6", f.Arg6);
    w.Member("direction", f.Direction);
    w.Member("reverse", f.Reverse);
    w.VariantMember("arg11", f.Arg11);
    w.Member("arg12", f.Arg12);
    w.Member("arg14", f.Arg14);
    w.Member("arg15", f.Arg15);
    w.Member("hasError", f.HasError);
    w.Member("errorText", f.ErrorText);
    w.Member("body", f.Body);
    w.Close('}');
}

void WriteBody(TWriter& w, const TPartModel& part, const TBodyModel& b)
{
    w.Open('{');
    w.Key("prisms");
    w.Open('[');
    for (const auto& p : b.Prisms) {
        w.Open('{');
        w.Member("feature", p.Feature);
        w.Member("sketch", p.Sketch);
        w.Member("kind", p.Kind == pkSolid ? "solid" : "opening");
        w.Member("direction", p.Direction);
        w.Member("start", p.Start);
        w.Member("end", p.End);
        w.Key("loops");
        w.Open('[');
        for (const auto& l : p.Loops) {
            w.Open('{');
            w.Key("figures");
            w.Open('[');
            // Loop figure indices go out as bare integers.
            for (int i : l.Figures) w.Int(i);
            w.Close(']');
            w.Member("outer", l.Outer);
            w.Close('}');
            w.Spill();
        }
        w.Close(']');
        w.Member("worldMin", p.WorldMin);
        w.Member("worldMax", p.WorldMax);
        w.Close('}');
    }
    w.Close(']');
    w.Key("faces");
    w.Open('[');
    for (std::size_t i = 0; i < b.Faces.size(); ++i) {
        const TFaceEntry& e = b.Faces[i];
        w.Open('{');
        w.Member("kind", e.Kind == fcCap ? "cap" : "side");
        w.Member("feature", e.Feature);
        w.Member("prism", e.Prism);
        w.Member("loop", e.Loop);
        w.Member("figure", e.Figure);
        // A circle wall that would rebuild identically gets no surface members, which sends the
        // reader down its AddSweptWall path; every other face is written in full from BodyFace.
        if (!IsCircleWall(part, b, i)) {
            const TFaceModel f = BodyFace(part, b, i);
            w.Member("surface", f.Surface == suPlane ? "plane" : "cylinder");
            w.Member("point", f.Point);
            w.Member("normal", f.Normal);
            w.Member("radius", f.Radius);
            w.Member("senseReversed", f.SenseReversed);
            w.Member("frame", f.Frame);
        }
        w.Close('}');
        w.Spill();
    }
    w.Close(']');
    w.Close('}');
}

void WritePart(TWriter& w, const TPartModel& part)
{
    w.Open('{');
    w.Member("colour", part.Colour);
    w.Key("planes");
    w.Open('[');
    for (const auto& p : part.Planes) {
        w.Open('{');
        w.Member("name", p.Name);
        w.Member("frame", p.Frame);
        w.Close('}');
    }
    w.Close(']');
    w.Key("sketches");
    w.Open('[');
    for (const auto& s : part.Sketches) WriteSketch(w, s);
    w.Close(']');
    w.Key("features");
    w.Open('[');
    for (const auto& f : part.Features) WriteFeature(w, f);
    w.Close(']');
    w.Key("bodies");
    w.Open('[');
    for (const auto& b : part.Bodies) WriteBody(w, part, b);
    w.Close(']');
    w.Close('}');
}

// About the length of the text (a little more for most documents), so that
// the text is laid out once instead of growing in steps.
std::size_t ExpectedLength(const TOccurrenceModel& node)
{
    // About 400 characters per occurrence plus its file name, summed over the whole tree.
    std::size_t length = 400 + node.FileName.size();
    for (const auto& child : node.Children) length += ExpectedLength(*child);
    return length;
}

std::size_t ExpectedLength(const TPartModel& part)
{
    // Fixed amounts per item: one sketch of four lines and one circle gives 2000 + 600 + 4 * 280 +
    // 90 = 3810 before features and bodies.
    std::size_t length = 2000;
    for (const auto& s : part.Sketches) {
        length += 600;
        for (const auto& f : s.Figures)
            length += f.Kind == sfCircle ? 90 : 280;  // lines and arcs carry their world points
    }
    length += 500 * part.Features.size();
    for (const auto& b : part.Bodies) {
        for (const auto& p : b.Prisms) {
            length += 300 + 40 * p.Loops.size();
            for (const auto& l : p.Loops) length += 8 * l.Figures.size();
        }
        // Faces left to be rebuilt cost little; a stored face carries its surface and frame.
        length += 80 * b.Faces.size() + 420 * b.StoredFaces.size();
    }
    return length;
}

void WriteDocument(TWriter& w, const TTorvaneDocument& document)
{
    // TReader looks the members up by key, so their order here only fixes the layout of the text.
    w.Open('{');
    w.Member("format", DocumentFormatName);
    w.Member("version", DocumentFormatVersion);
    w.Member("kind", document.SessionType == KR_ASSEMBLY ? "assembly" : "part");
    w.Member("name", document.Name);
    if (document.SessionType == KR_ASSEMBLY) {
        w.Key("assembly");
        w.Open('{');
        w.Key("root");
        WriteOccurrence(w, *document.Assembly.Root);
        w.Close('}');
    } else {
        w.Key("part");
        WritePart(w, document.Part);
    }
    w.Close('}');
    // The text ends with a line end.
    w.Out += '\n';
}

std::size_t ExpectedLength(const TTorvaneDocument& document)
{
    // An assembly's estimate covers only its occurrence tree, a part's only its part.
    return document.SessionType == KR_ASSEMBLY ? ExpectedLength(*document.Assembly.Root)
                                               : ExpectedLength(document.Part);
}

}  // namespace

std::string DocumentToJson(const TTorvaneDocument& document)
{
    std::string text;
    // With no file the writer never spills, so the whole text ends up in this string, reserved
    // once at the estimate.
    text.reserve(ExpectedLength(document));
    TWriter w(text);
    WriteDocument(w, document);
    return text;
}

TTorvaneDocument DocumentFromJson(const std::string& text, const std::string& fileName)
{
    // The reader holds the file name for its messages.
    TReader r(fileName);
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        // The parser's message is kept in brackets.
        r.Fail(std::string("the JSON text is damaged (") + e.what() + ")");
    }
    try {
        // Errors of the json library raised while members are taken are turned into the same kind
        // of document error by the handler below.
        if (!j.is_object() || r.Text(j, "format") != DocumentFormatName) r.Fail("the format name is missing or wrong");
        const int version = r.Int(j, "version");
        // Versions from 1 up to DocumentFormatVersion are read; a newer file is refused instead of
        // being half read.
        if (version < 1 || version > DocumentFormatVersion)
            r.Fail("the format version " + sys::IntToStr(version) + " is not supported");
        TTorvaneDocument doc;
        const std::string kind = r.Text(j, "kind");
        doc.Name = r.Text(j, "name");
        if (kind == "part") {
            doc.SessionType = KR_PART;
            doc.Part = r.Part(r.Member(j, "part"));
        } else if (kind == "assembly") {
            doc.SessionType = KR_ASSEMBLY;
            // The document's own root is filled in place, at depth 0.
            r.Occurrence(r.Member(r.Member(j, "assembly"), "root"), *doc.Assembly.Root, 0);
        } else {
            r.Fail("the document kind '" + kind + "' is unknown");
        }
        return doc;
    } catch (const json::exception& e) {
        r.Fail(e.what());
    }
}

void WriteTorvaneDocument(const std::string& path, const TTorvaneDocument& document)
{
    // One piece of room per thread, made once and kept: saving a large
    // document touches no new memory after the first.
    thread_local std::string room;
    // clear keeps the capacity, so the buffer from an earlier save is reused.
    room.clear();
    // SpillBytes plus room for the item that crosses it, so between two spills the buffer seldom
    // grows.
    room.reserve(TWriter::SpillBytes + 64 * 1024);
    sys::TAtomicFileWriter file(path);
    TWriter w(room, &file);
    WriteDocument(w, document);
    // The text after the last Spill goes to the file here.
    file.Write(room);
    // If any step above throws, e.g. on a text that is not valid UTF-8, file is destroyed without
    // Commit and the target stays as it was.
    file.Commit();
}

TTorvaneDocument ReadTorvaneDocument(const std::string& path)
{
    std::string bytes;
    try {
        bytes = sys::ReadFileBytes(path);
    } catch (const sys::Exception& e) {
        // Read errors take the document's own error type, with the path and the file layer's
        // message.
        throw ETorvaneDocumentError("Cannot read the Torvane document '" + path + "': " + e.Message());
    }
    // The bytes go to the JSON parser as they are, without DecodeText.
    return DocumentFromJson(bytes, path);
}

}  // namespace TorvaneX
