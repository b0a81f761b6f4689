#include "TorvaneDocument.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "TextFile.h"
#include "TorvaneX.h"

namespace TorvaneX {

namespace {

using nlohmann::json;

constexpr int MaxOccurrenceDepth = 64;

// Doubles: finite values as JSON numbers (written in their shortest exact
// form), the others as the texts "NaN", "Infinity", "-Infinity".
json Num(double v) {
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Infinity" : "-Infinity";
    return v;
}

class TReader {
public:
    explicit TReader(std::string file) : file_(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw ETorvaneDocumentError((file_.empty() ? std::string("Torvane document") : "'" + file_ + "'") +
                                    " is not a valid Torvane document: " + what);
    }
    const json& Member(const json& j, const char* key) const {
        if (!j.is_object())
            Fail(std::string("an object was expected for '") + key + "'");
        auto it = j.find(key);
        if (it == j.end())
            Fail(std::string("'") + key + "' is missing");
        return *it;
    }
    double Double(const json& j, const char* key) const {
        const json& v = Member(j, key);
        if (v.is_number())
            return v.get<double>();
        if (v.is_string()) {
            const auto& s = v.get_ref<const std::string&>();
            if (s == "NaN")
                return std::numeric_limits<double>::quiet_NaN();
            if (s == "Infinity")
                return std::numeric_limits<double>::infinity();
            if (s == "-Infinity")
                return -std::numeric_limits<double>::infinity();
        }
        Fail(std::string("'") + key + "' is not a number");
    }
    int Int(const json& j, const char* key) const {
        const json& v = Member(j, key);
        if (!v.is_number_integer())
            Fail(std::string("'") + key + "' is not an integer");
        const auto n = v.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            Fail(std::string("'") + key + "' is out of range");
        return static_cast<int>(n);
    }
    int Index(const json& j, const char* key, std::size_t count) const {
        const int v = Int(j, key);
        if (v < -1 || v >= static_cast<int>(count))
            Fail(std::string("'") + key + "' refers to nothing");
        return v;
    }
    bool Bool(const json& j, const char* key) const {
        const json& v = Member(j, key);
        if (!v.is_boolean())
            Fail(std::string("'") + key + "' is not true or false");
        return v.get<bool>();
    }
    std::string Text(const json& j, const char* key) const {
        const json& v = Member(j, key);
        if (!v.is_string())
            Fail(std::string("'") + key + "' is not a text");
        return v.get<std::string>();
    }
    const json& Array(const json& j, const char* key) const {
        const json& v = Member(j, key);
        if (!v.is_array())
            Fail(std::string("'") + key + "' is not a list");
        return v;
    }
    TPoint3 Point(const json& j, const char* key) const {
        const json& v = Array(j, key);
        if (v.size() != 3)
            Fail(std::string("'") + key + "' does not hold three numbers");
        json o = {{"x", v[0]}, {"y", v[1]}, {"z", v[2]}};
        return {Double(o, "x"), Double(o, "y"), Double(o, "z")};
    }
    TSketchFrame Frame(const json& j) const {
        return {Point(j, "origin"), Point(j, "xAxis"), Point(j, "yAxis"), Point(j, "normal")};
    }
    com::OleVariant Variant(const json& j, const char* key) const {
        const json& v = Member(j, key);
        const std::string type = Text(v, "type");
        if (type == "Empty")
            return {};
        if (type == "Double")
            return com::OleVariant(Double(v, "value"));
        if (type == "Smallint") {
            const int n = Int(v, "value");
            if (n < -32768 || n > 32767)
                Fail(std::string("'") + key + "' is out of range");
            return com::OleVariant::SmallInt(n);
        }
        if (type == "Integer")
            return com::OleVariant::Integer(Int(v, "value"));
        if (type == "OleStr")
            return com::OleVariant(Text(v, "value"));
        Fail(std::string("'") + key + "' has an unknown variant type");
    }
    template <class E>
    E Enum(const json& j, const char* key, std::initializer_list<std::pair<const char*, E>> names) const {
        const std::string t = Text(j, key);
        for (const auto& [name, value] : names)
            if (t == name)
                return value;
        Fail(std::string("'") + key + "' has the unknown value '" + t + "'");
    }

    void Occurrence(const json& j, TOccurrenceModel& node, int depth) const {
        if (depth > MaxOccurrenceDepth)
            Fail("occurrences are nested too deeply");
        node.FileName = Text(j, "file");
        const json& m = Array(j, "placement");
        if (m.size() != 16)
            Fail("'placement' does not hold 16 numbers");
        for (std::size_t i = 0; i < 16; ++i) {
            json o = {{"v", m[i]}};
            node.Placement[i] = Double(o, "v");
        }
        node.Anchored = Bool(j, "anchored");
        node.Colour = Int(j, "colour");
        for (const json& c : Array(j, "children")) {
            auto child = std::make_shared<TOccurrenceModel>();
            Occurrence(c, *child, depth + 1);
            node.Children.push_back(child);
        }
    }

    TPartModel Part(const json& j) const {
        TPartModel part;
        part.Colour = Int(j, "colour");
        for (const json& p : Array(j, "planes"))
            part.Planes.push_back({Text(p, "name"), Frame(Member(p, "frame"))});
        for (const json& s : Array(j, "sketches")) {
            TSketchModel sketch;
            sketch.Name = Text(s, "name");
            const json& support = Member(s, "support");
            sketch.SupportKind = Enum<TSupportKind>(support, "kind", {{"plane", spPlane}, {"face", spFace}});
            if (sketch.SupportKind == spPlane) {
                sketch.SupportPlane = Index(support, "plane", part.Planes.size());
            } else {
                sketch.SupportBody = Int(support, "body");
                sketch.SupportFace = Int(support, "face");
            }
            sketch.Frame = Frame(Member(s, "frame"));
            for (const json& f : Array(s, "figures")) {
                TSketchFigure fig;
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
            sketch.Analysis = {Int(a, "disjointEnds"), Int(a, "openLoops"), Int(a, "intersections"),
                               Int(a, "overlaps"), Int(a, "degenerateFigures")};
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
                const std::size_t figures = prism.Sketch >= 0 ? part.Sketches[prism.Sketch].Figures.size() : 0;
                for (const json& l : Array(p, "loops")) {
                    TLoopModel loop;
                    loop.Outer = Bool(l, "outer");
                    for (const json& i : Array(l, "figures")) {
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
                face.Prism = Index(f, "prism", body.Prisms.size());
                face.Loop = Int(f, "loop");
                face.Figure = Int(f, "figure");
                face.Surface = Enum<TSurfaceKind>(f, "surface", {{"plane", suPlane}, {"cylinder", suCylinder}});
                face.Point = Point(f, "point");
                face.Normal = Point(f, "normal");
                face.Radius = Double(f, "radius");
                face.SenseReversed = Bool(f, "senseReversed");
                face.Frame = Frame(Member(f, "frame"));
                body.Faces.push_back(face);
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

json PointJson(const TPoint3& p) {
    return json::array({Num(p.X), Num(p.Y), Num(p.Z)});
}

json FrameJson(const TSketchFrame& f) {
    return {{"origin", PointJson(f.Origin)},
            {"xAxis", PointJson(f.XAxis)},
            {"yAxis", PointJson(f.YAxis)},
            {"normal", PointJson(f.Normal)}};
}

json VariantJson(const com::OleVariant& v) {
    json j = {{"type", com::OleVariant::TypeName(v.VarType())}};
    switch (v.VarType()) {
    case com::varEmpty: break;
    case com::varDouble: j["value"] = Num(v.AsDouble()); break;
    case com::varSmallint:
    case com::varInteger: j["value"] = v.AsInteger(); break;
    case com::varOleStr: j["value"] = v.AsString(); break;
    }
    return j;
}

json OccurrenceJson(const TOccurrenceModel& node) {
    json m = json::array();
    for (double v : node.Placement)
        m.push_back(Num(v));
    json children = json::array();
    for (const auto& c : node.Children)
        children.push_back(OccurrenceJson(*c));
    return {{"file", node.FileName},
            {"placement", m},
            {"anchored", node.Anchored},
            {"colour", node.Colour},
            {"children", children}};
}

const char* FigureKindName(TSketchFigureKind k) {
    return k == sfLine ? "line" : k == sfArc ? "arc" : "circle";
}

json PartJson(const TPartModel& part) {
    json planes = json::array();
    for (const auto& p : part.Planes)
        planes.push_back({{"name", p.Name}, {"frame", FrameJson(p.Frame)}});
    json sketches = json::array();
    for (const auto& s : part.Sketches) {
        json support = s.SupportKind == spPlane ? json{{"kind", "plane"}, {"plane", s.SupportPlane}}
                                                : json{{"kind", "face"}, {"body", s.SupportBody}, {"face", s.SupportFace}};
        json figures = json::array();
        for (const auto& f : s.Figures) {
            json jf = {{"kind", FigureKindName(f.Kind)}};
            json world;
            if (f.Kind != sfCircle) {
                jf["x1"] = Num(f.X1);
                jf["y1"] = Num(f.Y1);
                jf["x2"] = Num(f.X2);
                jf["y2"] = Num(f.Y2);
                world["start"] = PointJson(s.Frame.ToWorld(f.X1, f.Y1));
                world["end"] = PointJson(s.Frame.ToWorld(f.X2, f.Y2));
            }
            if (f.Kind != sfLine) {
                jf["xc"] = Num(f.XC);
                jf["yc"] = Num(f.YC);
                jf["radius"] = Num(f.Radius);
                world["centre"] = PointJson(s.Frame.ToWorld(f.XC, f.YC));
            }
            jf["world"] = world;
            figures.push_back(std::move(jf));
        }
        sketches.push_back({{"name", s.Name},
                            {"support", support},
                            {"frame", FrameJson(s.Frame)},
                            {"figures", std::move(figures)},
                            {"analysed", s.Analysed},
                            {"tolerance", Num(s.AnalysisTolerance)},
                            {"healed", s.Healed},
                            {"analysis",
                             {{"disjointEnds", s.Analysis.DisjointEnds},
                              {"openLoops", s.Analysis.OpenLoops},
                              {"intersections", s.Analysis.Intersections},
                              {"overlaps", s.Analysis.Overlaps},
                              {"degenerateFigures", s.Analysis.DegenerateFigures}}}});
    }
    json features = json::array();
    for (const auto& f : part.Features)
        features.push_back({{"kind", f.Kind == feBoss ? "boss" : "cut"},
                            {"name", f.Name},
                            {"sketch", f.Sketch},
                            {"depth", VariantJson(f.Depth)},
                            {"endCondition", f.EndCondition},
                            {"arg6", Num(f.Arg6)},
                            {"direction", f.Direction},
                            {"reverse", f.Reverse},
                            {"arg11", VariantJson(f.Arg11)},
                            {"arg12", f.Arg12},
                            {"arg14", f.Arg14},
                            {"arg15", f.Arg15},
                            {"hasError", f.HasError},
                            {"errorText", f.ErrorText},
                            {"body", f.Body}});
    json bodies = json::array();
    for (const auto& b : part.Bodies) {
        json prisms = json::array();
        for (const auto& p : b.Prisms) {
            json loops = json::array();
            for (const auto& l : p.Loops)
                loops.push_back({{"figures", l.Figures}, {"outer", l.Outer}});
            prisms.push_back({{"feature", p.Feature},
                              {"sketch", p.Sketch},
                              {"kind", p.Kind == pkSolid ? "solid" : "opening"},
                              {"direction", PointJson(p.Direction)},
                              {"start", Num(p.Start)},
                              {"end", Num(p.End)},
                              {"loops", std::move(loops)},
                              {"worldMin", PointJson(p.WorldMin)},
                              {"worldMax", PointJson(p.WorldMax)}});
        }
        json faces = json::array();
        for (const auto& f : b.Faces)
            faces.push_back({{"kind", f.Kind == fcCap ? "cap" : "side"},
                             {"feature", f.Feature},
                             {"prism", f.Prism},
                             {"loop", f.Loop},
                             {"figure", f.Figure},
                             {"surface", f.Surface == suPlane ? "plane" : "cylinder"},
                             {"point", PointJson(f.Point)},
                             {"normal", PointJson(f.Normal)},
                             {"radius", Num(f.Radius)},
                             {"senseReversed", f.SenseReversed},
                             {"frame", FrameJson(f.Frame)}});
        bodies.push_back({{"prisms", std::move(prisms)}, {"faces", std::move(faces)}});
    }
    return {{"colour", part.Colour},
            {"planes", std::move(planes)},
            {"sketches", std::move(sketches)},
            {"features", std::move(features)},
            {"bodies", std::move(bodies)}};
}

}  // namespace

std::string DocumentToJson(const TTorvaneDocument& document) {
    json j = {{"format", DocumentFormatName},
              {"version", DocumentFormatVersion},
              {"kind", document.SessionType == KR_ASSEMBLY ? "assembly" : "part"},
              {"name", document.Name}};
    if (document.SessionType == KR_ASSEMBLY)
        j["assembly"] = {{"root", OccurrenceJson(*document.Assembly.Root)}};
    else
        j["part"] = PartJson(document.Part);
    return j.dump(1, '\t') + "\n";
}

TTorvaneDocument DocumentFromJson(const std::string& text, const std::string& fileName) {
    TReader r(fileName);
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        r.Fail(std::string("the JSON text is damaged (") + e.what() + ")");
    }
    try {
        if (!j.is_object() || r.Text(j, "format") != DocumentFormatName)
            r.Fail("the format name is missing or wrong");
        const int version = r.Int(j, "version");
        if (version < 1 || version > DocumentFormatVersion)
            r.Fail("the format version " + sys::IntToStr(version) + " is not supported");
        TTorvaneDocument doc;
        const std::string kind = r.Text(j, "kind");
        doc.Name = r.Text(j, "name");
        if (kind == "part") {
            doc.SessionType = KR_PART;
            doc.Part = r.Part(r.Member(j, "part"));
            doc.Part.Name = doc.Name;
        } else if (kind == "assembly") {
            doc.SessionType = KR_ASSEMBLY;
            doc.Assembly.Name = doc.Name;
            r.Occurrence(r.Member(r.Member(j, "assembly"), "root"), *doc.Assembly.Root, 0);
        } else {
            r.Fail("the document kind '" + kind + "' is unknown");
        }
        return doc;
    } catch (const json::exception& e) {
        r.Fail(e.what());
    }
}

void WriteTorvaneDocument(const std::string& path, const TTorvaneDocument& document) {
    sys::WriteFileAtomic(path, DocumentToJson(document));
}

TTorvaneDocument ReadTorvaneDocument(const std::string& path) {
    std::string bytes;
    try {
        bytes = sys::ReadFileBytes(path);
    } catch (const sys::Exception& e) {
        throw ETorvaneDocumentError("Cannot read the Torvane document '" + path + "': " + e.Message());
    }
    return DocumentFromJson(bytes, path);
}

}  // namespace TorvaneX
