#pragma once
// Checks the web tests share: well-formed XML, and script files run in node when it is installed.
#include <QByteArray>
#include <QXmlStreamReader>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FileTestUtil.h"

// Empty when the text is a well-formed XML document, else the parser's message and line.
inline std::string XmlProblem(const std::string& text) {
  QXmlStreamReader reader(QByteArray::fromStdString(text));
  while (!reader.atEnd()) reader.readNext();
  if (!reader.hasError()) return {};
  return reader.errorString().toStdString() + " at line " + std::to_string(reader.lineNumber());
}

inline bool HaveNode() { return std::system("node --version > /dev/null 2>&1") == 0; }

// The output of node running the script file followed by the extra code; "<node failed>" on a
// syntax or run error.
inline std::string RunNode(const std::string& scriptFile, const std::string& extra, const std::string& workDir) {
  const std::string runner = workDir + "/run.js";
  PutFile(runner, "var fs=require('fs');eval(fs.readFileSync(" + std::string("'") + scriptFile + "','utf8'));\n" + extra);
  const std::string cmd = "node '" + runner + "' 2>&1";
  std::string out;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return "<node failed>";
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : "<node failed> " + out;
}

inline bool HaveXsltproc() { return std::system("xsltproc --version > /dev/null 2>&1") == 0; }

inline std::string RunCommand(const std::string& cmd) {
  std::string out;
  FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
  if (!pipe) return "<failed>";
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : "<failed> " + out;
}

// The page as the controller's server serves it, rendered: the data document with the values
// (VALUE="0" of INPUT i becomes values[i]) and the user level filled, transformed by its stylesheet.
inline std::string RenderPage(const std::string& folder, const std::string& page, const std::vector<std::string>& values,
                              int userLevel) {
  std::string data = GetFile(folder + page + ".xml");
  const std::string level = "USER_LEVEL=\"0\"";
  data.replace(data.find(level), level.size(), "USER_LEVEL=\"" + std::to_string(userLevel) + "\"");
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string at = "INDEX=\"" + std::to_string(i) + "\"";
    const size_t p = data.find(at);
    if (p == std::string::npos) continue;
    const size_t v = data.find("VALUE=\"0\"", p);
    data.replace(v, 9, "VALUE=\"" + values[i] + "\"");
  }
  PutFile(folder + "served.xml", data);
  return RunCommand("xsltproc '" + folder + "served.xml'");
}

// Runs the page's refresh once in node over the served values and prints the element texts the
// extra code asks for; posts go to the array "posted".
inline std::string RunPageScript(const std::string& folder, const std::string& page,
                                 const std::vector<std::string>& values, const std::string& extra) {
  std::string stub =
      "var els={}; var posted=[];\n"
      "var document={getElementById:function(id){return els[id]||(els[id]={id:id,innerHTML:'',src:'',name:'',value:''});}};\n"
      "var window={setTimeout:function(){}}; function setTimeout(){}\n"
      "function makePOSTRequest(u,p){posted.push(u+' '+p);}\n"
      "var values=[";
  for (size_t i = 0; i < values.size(); ++i) stub += (i ? ",'" : "'") + values[i] + "'";
  stub +=
      "];\n"
      "var http_request_GET={readyState:4,status:200,responseXML:{getElementsByTagName:function(){return {item:"
      "function(i){return {getAttribute:function(){return values[i];}};}};}}};\n";
  stub += GetFile(folder + "orvanfce.js") + "\n" + GetFile(folder + page + ".js") + "\nScriptOnReadyStateChange();\n" + extra;
  PutFile(folder + "page-run.js", stub);
  return RunCommand("node '" + folder + "page-run.js'");
}
