<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet xmlns:xsl="http://www.w3.org/1999/XSL/Transform" version="1.0">
<xsl:template match='/'>
<html>
  <head>
  <meta http-equiv="content-type" content="text/html; charset=utf-8"/>
  <meta http-equiv="cache-control" content="no-cache, must-revalidate, max-age=1"/>
  <LINK href="plcform.css" rel="stylesheet" type="text/css" />
  <title>Login</title>
  </head>
  <body>
  <div class="form_box">
    <xsl:if test="0 &lt; /PLC/ACCESS/@USER_LEVEL">
      <p>Logged in. <a href="logout.xml">Logout</a></p>
      <p><a href="index.xml">Visualisation</a></p>
    </xsl:if>
    <xsl:if test="0 &gt;= /PLC/ACCESS/@USER_LEVEL">
      <form method="POST" action="login.xml">
        <table>
          <tr><td>User</td><td><input type="text" name="USER" /></td></tr>
          <tr><td>Password</td><td><input type="password" name="PASSWORD" /></td></tr>
          <tr><td></td><td><input type="submit" value="Login" /></td></tr>
        </table>
      </form>
    </xsl:if>
  </div>
  </body>
</html>
</xsl:template>
</xsl:stylesheet>
